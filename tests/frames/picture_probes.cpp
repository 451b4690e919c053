#include "picture_probes.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

#include "model/mechanism.h"
#include "model/picture_size.h"

namespace velmirun::probes {

QImage layerAlone(const PartLayer& layer, const mechanism::Pose& pose, qreal ratio) {
  QImage image(QSize(kFrameWidth, kFrameHeight) * ratio, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(ratio);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  paintPlaced(p, layer, pose);
  return image;
}

namespace {

bool near(QRgb pixel, int r, int g, int b, int tolerance) {
  return std::abs(qRed(pixel) - r) <= tolerance && std::abs(qGreen(pixel) - g) <= tolerance &&
         std::abs(qBlue(pixel) - b) <= tolerance;
}

// Pixels inside `region` grown by `margin`, as a mask the size of `size`.
QImage maskOf(const QPainterPath& region, double margin, QSize size) {
  QImage mask(size, QImage::Format_Grayscale8);
  mask.fill(0);
  QPainter p(&mask);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(margin > 0 ? QPen(Qt::white, 2.0 * margin) : QPen(Qt::NoPen));
  p.setBrush(Qt::white);
  p.drawPath(region);
  return mask;
}

constexpr double kPi = 3.14159265358979323846;

}  // namespace

bool isPaleYellow(QRgb pixel) { return near(pixel, 252, 252, 136, 10); }
bool isSalmon(QRgb pixel) { return near(pixel, 236, 124, 92, 24); }
bool isCrosshairRed(QRgb pixel) { return qRed(pixel) > 170 && qGreen(pixel) < 90 && qBlue(pixel) < 90; }

namespace {

// The cam's outline with its nose at 0°, as its distance from the axis at every polar angle,
// in steps of kProfileStep degrees, with the cosine of the angle between the outline's normal
// and the radius there: (r − R) × cos is the distance of a point at radius r across the
// outline, to first order, which is all the soft-edge band needs. The outline bulges from
// the axis everywhere, so each polar angle meets it once.
constexpr double kProfileStep = 0.05;  // degrees
constexpr int kProfileSteps = int(360.0 / kProfileStep);

struct CamProfile {
  std::vector<double> radius, cosine;
  CamProfile() : radius(kProfileSteps), cosine(kProfileSteps) {
    struct Polar {
      double angle, radius;
    };
    std::vector<Polar> outline;
    for (const mechanism::Point& p : mechanism::camOutline(0.0, 4 * kProfileSteps)) {
      const mechanism::Point d = p - mechanism::kCamAxis;
      outline.push_back({std::fmod(std::atan2(d.y, d.x) / kPi * 180.0 + 360.0, 360.0), mechanism::length(d)});
    }
    std::sort(outline.begin(), outline.end(), [](const Polar& a, const Polar& b) { return a.angle < b.angle; });
    size_t next = 0;
    for (int i = 0; i < kProfileSteps; ++i) {
      const double angle = i * kProfileStep;
      while (next < outline.size() && outline[next].angle < angle) ++next;
      const Polar& after = outline[next % outline.size()];
      const Polar& before = outline[(next + outline.size() - 1) % outline.size()];
      const double span = std::fmod(after.angle - before.angle + 360.0, 360.0);
      const double t = span > 0.0 ? std::fmod(angle - before.angle + 360.0, 360.0) / span : 0.0;
      radius[size_t(i)] = before.radius + t * (after.radius - before.radius);
    }
    for (int i = 0; i < kProfileSteps; ++i) {
      const double slope = (radius[size_t((i + 1) % kProfileSteps)] -
                            radius[size_t((i + kProfileSteps - 1) % kProfileSteps)]) /
                           (2.0 * kProfileStep / 180.0 * kPi);
      cosine[size_t(i)] = radius[size_t(i)] / std::hypot(radius[size_t(i)], slope);
    }
  }
  // Signed distance across the outline, nose at `nose` degrees, of a point at `distance`
  // from the axis and `angle` degrees; negative inside.
  double across(double distance, double angle, double nose) const {
    const int i = int(std::floor(std::fmod(angle - nose + 720.0, 360.0) / kProfileStep + 0.5)) % kProfileSteps;
    return (distance - radius[size_t(i)]) * cosine[size_t(i)];
  }
};

const CamProfile& camProfile() {
  static const CamProfile profile;
  return profile;
}

}  // namespace

std::optional<double> noseDirection(const QImage& picture, const QPainterPath& hidden) {
  const QImage image = picture.convertToFormat(QImage::Format_RGB32);
  const QImage hiddenMask = maskOf(hidden, 2.0, image.size());
  const int w = image.width();
  const int h = image.height();
  const double ax = mechanism::kCamAxis.x;
  const double ay = mechanism::kCamAxis.y;
  const int left = std::max(0, int(ax - mechanism::kCamNoseReach - 2));
  const int right = std::min(w, int(ax + mechanism::kCamNoseReach + 3));
  const int top = std::max(0, int(ay - mechanism::kCamNoseReach - 2));
  const int bottom = std::min(h, int(ay + mechanism::kCamNoseReach + 3));

  // The visible pixels the cam can reach, each with its polar place about the axis; the
  // fixed circle drawn on the face is neither cam nor background, so it is left out.
  struct Visible {
    double distance, angle;
    bool pale;
    bool coarse;  // on the every-third-pixel grid of the rough search
  };
  std::vector<Visible> visible;
  int visiblePale = 0;
  for (int y = 0; y < h; ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    const uchar* hiddenRow = hiddenMask.constScanLine(y);
    for (int x = 0; x < w; ++x) {
      if (hiddenRow[x] != 0) continue;
      const bool pale = isPaleYellow(row[x]);
      visiblePale += pale;
      if (x < left || x >= right || y < top || y >= bottom) continue;
      const double dx = x + 0.5 - ax, dy = y + 0.5 - ay;
      const double distance = std::hypot(dx, dy);
      if (std::abs(distance - mechanism::kCamFaceCircleRadius) < 1.5) continue;
      visible.push_back({distance, std::atan2(dy, dx) / kPi * 180.0, pale,
                         (x - left) % 3 == 0 && (y - top) % 3 == 0});
    }
  }
  if (visiblePale < 1000) return std::nullopt;

  // Lay the cam's outline over the visible pixels at each angle and count the pixels where
  // it disagrees with the pale yellow; the edge cuts off as much of the outline as it does
  // of the picture, so a nose pointing off the top is still found.
  const CamProfile& profile = camProfile();
  const auto misfit = [&](double degrees, bool coarse) {
    int wrong = 0;
    for (const Visible& v : visible) {
      if (coarse && !v.coarse) continue;
      const double edge = profile.across(v.distance, v.angle, degrees);
      if (std::abs(edge) < 1.5) continue;  // soft edge and outline
      wrong += (edge < 0.0) != v.pale;
    }
    return wrong;
  };
  double rough = 0.0;
  int fewest = std::numeric_limits<int>::max();
  for (double a = 0.0; a < 360.0; a += 2.0) {
    const int wrong = misfit(a, true);
    if (wrong < fewest) fewest = wrong, rough = a;
  }
  // Fine steps; the best fit may be a short plateau, so take its middle.
  fewest = std::numeric_limits<int>::max();
  double first = rough;
  double last = rough;
  for (double a = rough - 3.0; a <= rough + 3.0; a += 0.125) {
    const int wrong = misfit(a, false);
    if (wrong < fewest)
      fewest = wrong, first = last = a;
    else if (wrong == fewest)
      last = a;
  }
  if (fewest > visiblePale / 10) return std::nullopt;
  const double nose = 0.5 * (first + last);
  return std::fmod(nose + 360.0, 360.0);
}

double meanDifference(const QImage& a, const QImage& b) {
  const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
  double sum = 0.0;
  for (int row = 0; row < x.height(); ++row) {
    const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
    const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
    for (int col = 0; col < x.width(); ++col)
      sum += std::abs(qRed(p[col]) - qRed(q[col])) + std::abs(qGreen(p[col]) - qGreen(q[col])) +
             std::abs(qBlue(p[col]) - qBlue(q[col]));
  }
  return sum / (3.0 * x.width() * x.height());
}

int differingPixels(const QImage& a, const QImage& b) {
  return differingPixelsOutside(a, b, QPainterPath(), 0.0);
}

int differingPixelsOutside(const QImage& a, const QImage& b, const QPainterPath& region, double margin) {
  const QImage ia = a.convertToFormat(QImage::Format_RGB32);
  const QImage ib = b.convertToFormat(QImage::Format_RGB32);
  QImage mask = maskOf(region, margin, ia.size());
  int count = 0;
  for (int y = 0; y < ia.height(); ++y) {
    const auto* ra = reinterpret_cast<const QRgb*>(ia.constScanLine(y));
    const auto* rb = reinterpret_cast<const QRgb*>(ib.constScanLine(y));
    const uchar* inside = mask.constScanLine(y);
    for (int x = 0; x < ia.width(); ++x) count += (ra[x] != rb[x]) && inside[x] == 0;
  }
  return count;
}

double overlapOf(const QImage& a, const QImage& b, bool (*wanted)(QRgb)) {
  const QImage ia = a.convertToFormat(QImage::Format_RGB32);
  const QImage ib = b.convertToFormat(QImage::Format_RGB32);
  int both = 0;
  int either = 0;
  for (int y = 0; y < ia.height(); ++y) {
    const auto* ra = reinterpret_cast<const QRgb*>(ia.constScanLine(y));
    const auto* rb = reinterpret_cast<const QRgb*>(ib.constScanLine(y));
    for (int x = 0; x < ia.width(); ++x) {
      const bool wa = wanted(ra[x]);
      const bool wb = wanted(rb[x]);
      both += wa && wb;
      either += wa || wb;
    }
  }
  return either > 0 ? double(both) / either : 1.0;
}

double clockwiseTurn(double from, double to) { return std::fmod(to - from + 720.0, 360.0); }

}  // namespace velmirun::probes
