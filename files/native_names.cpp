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

// Characters a terminal acts on or that hide what a name is: C0 and C1 controls, DEL, the
// line and paragraph separators, the bidirectional overrides and isolates, and the stand-ins
// for bytes that are not UTF-8.
bool needsEscape(char16_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029 || (c >= 0x202A && c <= 0x202E) ||
         (c >= 0x2066 && c <= 0x2069) || (c >= kEscapeBase + 0x80 && c <= kEscapeBase + 0xFF);
}

bool showsAsItself(const QString& text) {
  for (const QChar c : text)
    if (needsEscape(c.unicode())) return false;
  return true;
}

QString hex(unsigned value, int digits) { return QString::number(value, 16).rightJustified(digits, '0'); }

// The body of a $'...' string for `text`; with `quoting` false only the characters that
// need it are escaped, for a line that is not pasted back.
QString escaped(const QString& text, bool quoting = true) {
  QString out;
  for (const QChar qc : text) {
    const char16_t c = qc.unicode();
    if (!quoting && !needsEscape(c)) {
      out += qc;
      continue;
    }
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\'':
        out += "\\'";
        break;
      case '\a':
        out += "\\a";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\v':
        out += "\\v";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\r':
        out += "\\r";
        break;
      case 0x1B:
        out += "\\E";
        break;
      default:
        if (c >= kEscapeBase + 0x80 && c <= kEscapeBase + 0xFF)
          out += "\\x" + hex(c - kEscapeBase, 2);  // the byte itself
        else if (c < 0x20 || c == 0x7F)
          out += "\\x" + hex(c, 2);
        else if (needsEscape(c))
          out += "\\u" + hex(c, 4);  // \x9b would be the byte, not the character
        else
          out += qc;
    }
  }
  return out;
}

}  // namespace

QString shownName(const QString& text) { return showsAsItself(text) ? text : "$'" + escaped(text) + "'"; }

QString shownName(const QByteArray& bytes) { return shownName(argumentFromBytes(bytes)); }

QString quotedName(const QString& text) {
  return showsAsItself(text) ? "'" + text + "'" : "$'" + escaped(text) + "'";
}

QString printableLine(const QString& text) { return showsAsItself(text) ? text : escaped(text, false); }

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
