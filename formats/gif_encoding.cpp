/*
 * Encodes an animated GIF into memory with giflib. The first frame given to add starts the file:
 * gifPalette picks up to 255 colours, padded to 256 with black, and a Mapper is built over them.
 * That frame also writes the screen descriptor and the looping extension. Each frame is mapped to
 * indices by ordered dithering and compared with the indices of the frame before, so only the
 * changed rectangle is written, with index 255 where a pixel matches. finish closes the giflib
 * handle and returns the bytes writeToBuffer collected.
 */
#include "formats/gif_encoding.h"

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <new>
#include <unordered_map>
#include <utility>

#include "formats/format_conversion.h"

namespace velmirun::tool {

namespace {

// Index 255 stays out of the picture palette, so dithered indices never collide with kUnchanged.
constexpr int kColours = 255;             // palette entries for pictures
constexpr int kUnchanged = 255;           // transparent index: "as in the frame before"
// For a 400 × 300 frame, 0.002 of 120000 pixels is 240, so a colour on at least 240 pixels is a
// fill.
constexpr double kFlatFillShare = 0.002;  // a colour covering this share of the frame is a fill

// 8 × 8 Bayer matrix, thresholds in (0, 1).
constexpr std::array<std::array<uint8_t, 8>, 8> kBayer = {{{0, 32, 8, 40, 2, 34, 10, 42},
                                                           {48, 16, 56, 24, 50, 18, 58, 26},
                                                           {12, 44, 4, 36, 14, 46, 6, 38},
                                                           {60, 28, 52, 20, 62, 30, 54, 22},
                                                           {3, 35, 11, 43, 1, 33, 9, 41},
                                                           {51, 19, 59, 27, 49, 17, 57, 25},
                                                           {15, 47, 7, 39, 13, 45, 5, 37},
                                                           {63, 31, 55, 23, 61, 29, 53, 21}}};

// A distinct colour with the number of pixels that have it; the count weights both the choice of
// box to split and the box's mean.
struct Weighted {
  QRgb colour;
  int count;
};

// `which` 0 is red, 1 is green, and any other value is blue.
int channel(QRgb c, int which) { return which == 0 ? qRed(c) : which == 1 ? qGreen(c) : qBlue(c); }

// Splits `colours` into `boxes` groups of similar colour and returns each group's mean.
std::vector<QRgb> medianCut(std::vector<Weighted> colours, int boxes) {
  // A box is the half-open range [begin, end) of `colours`; sorting happens only inside one range,
  // so the boxes stay disjoint and cover the whole vector.
  struct Box {
    size_t begin, end;
  };
  std::vector<Box> parts{{0, colours.size()}};
  // Scores a box by its widest channel range times its total pixel count and reports that channel
  // in `widest`; a box whose colours are all equal scores 0.
  const auto spread = [&](const Box& box, int& widest) {
    int best = -1;
    for (int c = 0; c < 3; ++c) {
      int lo = 255, hi = 0;
      for (size_t i = box.begin; i < box.end; ++i) {
        lo = std::min(lo, channel(colours[i].colour, c));
        hi = std::max(hi, channel(colours[i].colour, c));
      }
      if (hi - lo > best) best = hi - lo, widest = c;
    }
    long weight = 0;
    for (size_t i = box.begin; i < box.end; ++i) weight += colours[i].count;
    return double(best) * double(weight);
  };
  // Each pass splits the highest-scoring box. It stops at `boxes` boxes or when no box of two or
  // more colours scores above 0, so fewer means than asked can come back. An empty input gives one
  // empty box and no mean.
  while (int(parts.size()) < boxes) {
    int chosen = -1, axis = 0;
    double largest = 0.0;
    for (int b = 0; b < int(parts.size()); ++b) {
      if (parts[b].end - parts[b].begin < 2) continue;
      int widest = 0;
      const double s = spread(parts[b], widest);
      if (s > largest) largest = s, chosen = b, axis = widest;
    }
    if (chosen < 0) break;
    Box& box = parts[size_t(chosen)];
    std::sort(colours.begin() + long(box.begin), colours.begin() + long(box.end),
              [axis](const Weighted& a, const Weighted& b) {
                return channel(a.colour, axis) < channel(b.colour, axis);
              });
    // Splits at the weighted median: the lower box takes colours until it holds at least half the
    // pixels, but never the last colour. For counts 5, 1, 1, 1 the first colour alone reaches
    // half, so split is begin + 1.
    long total = 0, half = 0;
    for (size_t i = box.begin; i < box.end; ++i) total += colours[i].count;
    size_t split = box.begin + 1;
    for (size_t i = box.begin; i < box.end - 1; ++i) {
      half += colours[i].count;
      split = i + 1;
      if (2 * half >= total) break;
    }
    // The chosen box shrinks before push_back, since push_back may move `parts` and leave `box`
    // dangling.
    const Box upper{split, box.end};
    box.end = split;
    parts.push_back(upper);
  }
  std::vector<QRgb> means;
  for (const Box& box : parts) {
    double r = 0, g = 0, b = 0, n = 0;
    for (size_t i = box.begin; i < box.end; ++i) {
      r += qRed(colours[i].colour) * double(colours[i].count);
      g += qGreen(colours[i].colour) * double(colours[i].count);
      b += qBlue(colours[i].colour) * double(colours[i].count);
      n += colours[i].count;
    }
    // The count-weighted mean of the box, rounded to the nearest value in each channel.
    if (n > 0) means.push_back(qRgb(int(r / n + 0.5), int(g / n + 0.5), int(b / n + 0.5)));
  }
  return means;
}

// Squared RGB distance, at most 3 × 255² = 195075, so it fits an int.
int distance2(QRgb a, QRgb b) {
  const int dr = qRed(a) - qRed(b), dg = qGreen(a) - qGreen(b), db = qBlue(a) - qBlue(b);
  return dr * dr + dg * dg + db * db;
}

// For each colour: the two nearest palette entries and how far the colour lies from the
// first toward the second (0..64, in the Bayer matrix's steps).
class Mapper {
public:
  explicit Mapper(std::vector<QRgb> palette) : palette_(std::move(palette)) {}

  // Takes the second entry where the colour's share exceeds the Bayer threshold at (x mod 8, y mod
  // 8), so the same colour at the same place always gets the same index. Alpha is masked off
  // before the lookup.
  uint8_t index(QRgb colour, int x, int y) {
    const Choice& choice = lookup(colour & 0xFFFFFF);
    return choice.share > kBayer[size_t(y & 7)][size_t(x & 7)] ? choice.second : choice.first;
  }

private:
  struct Choice {
    uint8_t first = 0, second = 0;
    uint8_t share = 0;  // 0: always the first; 64: always the second
  };

  // Finds the nearest and second-nearest entries by squared distance, once for each distinct
  // colour, and caches the result.
  const Choice& lookup(QRgb colour) {
    const auto found = cache_.find(colour);
    if (found != cache_.end()) return found->second;
    Choice choice;
    int best = INT32_MAX, next = INT32_MAX;
    for (int i = 0; i < int(palette_.size()); ++i) {
      const int d = distance2(colour, palette_[size_t(i)]);
      if (d < best) {
        next = best, choice.second = choice.first;
        best = d, choice.first = uint8_t(i);
      } else if (d < next) {
        next = d, choice.second = uint8_t(i);
      }
    }
    // An exact match, or a one-entry palette, keeps share 0 and so always the first entry.
    if (best > 0 && palette_.size() > 1) {
      // Project the colour onto the segment between the two entries.
      const QRgb a = palette_[choice.first], b = palette_[choice.second];
      const double abr = qRed(b) - qRed(a), abg = qGreen(b) - qGreen(a), abb = qBlue(b) - qBlue(a);
      const double t = ((qRed(colour) - qRed(a)) * abr + (qGreen(colour) - qGreen(a)) * abg +
                        (qBlue(colour) - qBlue(a)) * abb) /
                       std::max(1.0, abr * abr + abg * abg + abb * abb);
      // t is where the colour's projection falls along first→second. Clamped to 0..0.5, the share
      // runs 0..32; t = 0.25 gives 16.5, truncated to 16.
      choice.share = uint8_t(std::clamp(t, 0.0, 0.5) * 64.0 + 0.5);
    }
    return cache_.emplace(colour, choice).first->second;
  }

  std::vector<QRgb> palette_;
  std::unordered_map<QRgb, Choice> cache_;
};

// giflib's output callback: appends the bytes to the QByteArray passed as user data to EGifOpen.
int writeToBuffer(GifFileType* gif, const GifByteType* bytes, int length) {
  // No exception may cross giflib's C frames: a short count is its write error.
  try {
    static_cast<QByteArray*>(gif->UserData)->append(reinterpret_cast<const char*>(bytes), length);
  } catch (const std::bad_alloc&) {
    return 0;
  }
  return length;
}

}  // namespace

// Counts each distinct colour with alpha forced opaque. Fills are kept exactly, most common first
// and at most 127; any further fills are dropped. Median cut spends the remaining entries on the
// other colours. In a 10 × 10 frame fillCount is int(0.2) = 0, so every colour counts as a fill.
std::vector<QRgb> gifPalette(const QImage& image) {
  const QImage rgb = convertedOnThisThread(image, QImage::Format_RGB32);
  std::unordered_map<QRgb, int> counts;
  for (int y = 0; y < rgb.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
    for (int x = 0; x < rgb.width(); ++x) ++counts[line[x] | 0xFF000000];
  }
  // Flat fills keep their exact colour; the rest share what is left of the palette.
  const int fillCount = int(kFlatFillShare * rgb.width() * rgb.height());
  std::vector<Weighted> fills, rest;
  for (const auto& [colour, count] : counts) (count >= fillCount ? fills : rest).push_back({colour, count});
  std::sort(fills.begin(), fills.end(),
            [](const Weighted& a, const Weighted& b) { return a.count > b.count; });
  if (int(fills.size()) > kColours / 2) fills.resize(size_t(kColours / 2));
  std::vector<QRgb> palette;
  for (const Weighted& fill : fills) palette.push_back(fill.colour);
  for (const QRgb mean : medianCut(rest, kColours - int(palette.size()))) palette.push_back(mean);
  return palette;
}

// Everything the encoder keeps between calls: giflib writes into `file`, `previous` holds the last
// frame's indices, and `failed` makes every later add fail.
struct GifAnimation::State {
  QSize size;
  int delayCs = 0;
  QByteArray file;
  GifFileType* gif = nullptr;
  std::vector<QRgb> palette;
  std::unique_ptr<Mapper> mapper;
  std::vector<uint8_t> previous;  // indices of the frame before
  bool failed = false;

  // Closes a file that finish never closed, so an abandoned animation still releases the giflib
  // handle.
  ~State() {
    if (gif) EGifCloseFile(gif, nullptr);
  }

  // Runs once, from the first add, which must already have checked the frame size.
  bool start(const QImage& first) {
    palette = gifPalette(first);
    // Padding fills any slots median cut left empty, and slot 255, with black. The mapper sees
    // only the first 255 entries, so it never returns 255.
    palette.resize(256, qRgb(0, 0, 0));
    mapper = std::make_unique<Mapper>(std::vector<QRgb>(palette.begin(), palette.begin() + kColours));
    int error = 0;
    gif = EGifOpen(&file, writeToBuffer, &error);
    if (!gif) return false;
    EGifSetGifVersion(gif, true);
    GifColorType colours[256];
    for (int i = 0; i < 256; ++i)
      colours[i] = {GifByteType(qRed(palette[size_t(i)])), GifByteType(qGreen(palette[size_t(i)])),
                    GifByteType(qBlue(palette[size_t(i)]))};
    ColorMapObject* map = GifMakeMapObject(256, colours);
    // Eight bits of colour resolution, background index 0 and the 256-entry global table; the map
    // is freed whether or not the call succeeded.
    const bool ok = map && EGifPutScreenDesc(gif, size.width(), size.height(), 8, 0, map) == GIF_OK;
    GifFreeMapObject(map);
    if (!ok) return false;
    // Loop forever (the NETSCAPE2.0 application extension, count 0).
    const GifByteType loop[] = {1, 0, 0};
    return EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
           EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0") == GIF_OK &&
           EGifPutExtensionBlock(gif, 3, loop) == GIF_OK && EGifPutExtensionTrailer(gif) == GIF_OK;
  }

  // Maps every pixel to a palette index before anything is written.
  bool put(const QImage& frame) {
    const QImage rgb = convertedOnThisThread(frame, QImage::Format_RGB32);
    if (rgb.isNull()) return false;  // no memory for the converted pixels
    const int w = size.width(), h = size.height();
    std::vector<uint8_t> indices(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y) {
      const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
      uint8_t* out = indices.data() + size_t(y) * size_t(w);
      for (int x = 0; x < w; ++x) out[x] = mapper->index(line[x], x, y);
    }
    // The rectangle that changed since the frame before (all of the first frame).
    int left = 0, top = 0, right = w - 1, bottom = h - 1;
    // The first frame has no `previous`, so it is written whole and with no transparent index.
    const bool first = previous.empty();
    if (!first) {
      left = w, top = h, right = -1, bottom = -1;
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
          if (indices[size_t(y) * size_t(w) + size_t(x)] != previous[size_t(y) * size_t(w) + size_t(x)]) {
            left = std::min(left, x), right = std::max(right, x);
            top = std::min(top, y), bottom = std::max(bottom, y);
          }
      if (right < 0) left = top = right = bottom = 0;  // nothing moved: one pixel stands in
    }
    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSE_DO_NOT;
    control.DelayTime = delayCs;
    // Later frames make index 255 transparent. With DISPOSE_DO_NOT the frame before stays
    // underneath, so transparent pixels show it unchanged.
    control.TransparentColor = first ? NO_TRANSPARENT_COLOR : kUnchanged;
    GifByteType extension[4];
    const size_t length = EGifGCBToExtension(&control, extension);
    if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(length), extension) != GIF_OK) return false;
    // For changes only at (3,2) and (5,4), the rectangle is 3 × 3 pixels at (3,2).
    const int rw = right - left + 1, rh = bottom - top + 1;
    if (EGifPutImageDesc(gif, left, top, rw, rh, false, nullptr) != GIF_OK) return false;
    std::vector<GifPixelType> row(static_cast<size_t>(rw));
    for (int y = top; y <= bottom; ++y) {
      for (int x = left; x <= right; ++x) {
        const size_t at = size_t(y) * size_t(w) + size_t(x);
        // Inside the rectangle, pixels equal to the frame before are written as 255, so only real
        // changes carry colour.
        row[size_t(x - left)] = !first && indices[at] == previous[at] ? kUnchanged : indices[at];
      }
      if (EGifPutLine(gif, row.data(), rw) != GIF_OK) return false;
    }
    // Replaced only after the whole frame is written; on failure add sets `failed`, so no later
    // frame compares against it.
    previous = std::move(indices);
    return true;
  }
};

GifAnimation::GifAnimation(QSize size, int frameDelayMs) : state_(std::make_unique<State>()) {
  state_->size = size;
  // Milliseconds to centiseconds rounded to nearest, at least 1: 45 ms gives 5, and 3 ms gives 1.
  state_->delayCs = std::max(1, (frameDelayMs + 5) / 10);
}

GifAnimation::~GifAnimation() = default;

bool GifAnimation::add(const QImage& frame) {
  State& s = *state_;
  // A frame of another size, or any frame after a failure, fails and leaves the encoder failed;
  // the comma expression sets the flag, then yields false.
  if (s.failed || frame.size() != s.size) return s.failed = true, false;
  if (!s.gif && !s.start(frame)) return s.failed = true, false;
  if (!s.put(frame)) return s.failed = true, false;
  return true;
}

QByteArray GifAnimation::finish() {
  State& s = *state_;
  // With no frame added there is no file, so the result is empty.
  if (s.failed || !s.gif) return {};
  int error = 0;
  const int closed = EGifCloseFile(s.gif, &error);
  // Cleared so the destructor does not close the handle a second time.
  s.gif = nullptr;
  if (closed != GIF_OK) return {};
  return s.file;
}

}  // namespace velmirun::tool
