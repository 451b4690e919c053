#include "files/native_names.h"

namespace velmirun::tool {

namespace {

// First code point of the range that carries undecodable bytes, one byte each.
constexpr char16_t kEscapeBase = 0xDC00;

// Length of the well-formed UTF-8 sequence at `s[i]`, or 0.
int utf8Length(const QByteArray& s, int i) {
  const auto byte = [&](int k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char lead = byte(i);
  int length = 0;
  char32_t min = 0;
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0)
    length = 2, min = 0x80;
  else if ((lead & 0xF0) == 0xE0)
    length = 3, min = 0x800;
  else if ((lead & 0xF8) == 0xF0)
    length = 4, min = 0x10000;
  else
    return 0;
  if (i + length > s.size()) return 0;
  char32_t code = lead & (0x3F >> (length - 1));
  for (int k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (byte(i + k) & 0x3F);
  }
  if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

}  // namespace

QString argumentFromBytes(const QByteArray& bytes) {
  QString text;
  for (int i = 0; i < bytes.size();) {
    const int length = utf8Length(bytes, i);
    if (length == 0) {
      text += QChar(char16_t(kEscapeBase + static_cast<unsigned char>(bytes[i])));
      ++i;
    } else {
      text += QString::fromUtf8(bytes.constData() + i, length);
      i += length;
    }
  }
  return text;
}

QByteArray nativeBytes(const QString& argument) {
  QByteArray bytes;
  QString run;
  const auto flush = [&] {
    bytes += run.toUtf8();
    run.clear();
  };
  for (const QChar c : argument) {
    if (c.unicode() >= kEscapeBase + 0x80 && c.unicode() <= kEscapeBase + 0xFF) {
      flush();
      bytes += char(c.unicode() - kEscapeBase);
    } else {
      run += c;
    }
  }
  flush();
  return bytes;
}

}  // namespace velmirun::tool
