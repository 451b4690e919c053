#include "picture_probes.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

#include "model/mechanism.h"

namespace velmirun::probes {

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

std::optional<double> noseDirection(const QImage& picture, const QPainterPath& hidden) {
  const QImage image = picture.convertToFormat(QImage::Format_RGB32);
  const QImage hiddenMask = maskOf(hidden, 2.0, image.size());
  const int w = image.width();
  const int h = image.height();
  std::vector<char> pale(std::size_t(w) * h, 0);
  std::vector<char> known(std::size_t(w) * h, 0);
  int visiblePale = 0;
  const double ax = mechanism::kCamAxis.x;
  const double ay = mechanism::kCamAxis.y;
  for (int y = 0; y < h; ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    const uchar* hiddenRow = hiddenMask.constScanLine(y);
    for (int x = 0; x < w; ++x) {
      const std::size_t i = std::size_t(y) * w + x;
      known[i] = hiddenRow[x] == 0;
      pale[i] = isPaleYellow(row[x]);
      visiblePale += pale[i] && known[i];
    }
  }
  if (visiblePale < 1000) return std::nullopt;

  // Lay the cam's outline over the visible pixels at each angle and count the pixels where
  // it disagrees with the pale yellow; the edge cuts off as much of the outline as it does
  // of the picture, so a nose pointing off the top is still found.
  const int left = std::max(0, int(ax - mechanism::kCamNoseReach - 2));
  const int right = std::min(w, int(ax + mechanism::kCamNoseReach + 3));
  const int top = std::max(0, int(ay - mechanism::kCamNoseReach - 2));
  const int bottom = std::min(h, int(ay + mechanism::kCamNoseReach + 3));
  const auto misfit = [&](double degrees, int stride) {
    int wrong = 0;
    for (int y = top; y < bottom; y += stride) {
      for (int x = left; x < right; x += stride) {
        const std::size_t i = std::size_t(y) * w + x;
        if (!known[i]) continue;
        const mechanism::Point centre{x + 0.5, y + 0.5};
        const double edge = mechanism::camSignedDistance(centre, degrees);
        if (std::abs(edge) < 1.5) continue;  // soft edge and outline
        const double ring =
            std::abs(mechanism::length(centre - mechanism::kCamAxis) - mechanism::kCamFaceCircleRadius);
        if (ring < 1.5) continue;  // the fixed circle drawn on the face
        wrong += (edge < 0.0) != bool(pale[i]);
      }
    }
    return wrong;
  };
  double rough = 0.0;
  int fewest = std::numeric_limits<int>::max();
  for (double a = 0.0; a < 360.0; a += 2.0) {
    const int wrong = misfit(a, 3);
    if (wrong < fewest) fewest = wrong, rough = a;
  }
  // Fine steps; the best fit may be a short plateau, so take its middle.
  fewest = std::numeric_limits<int>::max();
  double first = rough;
  double last = rough;
  for (double a = rough - 3.0; a <= rough + 3.0; a += 0.125) {
    const int wrong = misfit(a, 1);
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
