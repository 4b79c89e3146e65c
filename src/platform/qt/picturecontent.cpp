#include "platform/qt/picturecontent.h"

#include <zlib.h>
#include <QHash>
#include <QString>
#include <QXmlStreamReader>
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace zeph {
namespace {

// Bytes of data, with 0 past its end: a cut-off file reads as zeros.
struct Bytes {
  QByteArrayView data;
  int At(qsizetype at) const { return at >= 0 && at < data.size() ? int(quint8(data[at])) : 0; }
  int LittleWord(qsizetype at) const { return At(at) | At(at + 1) << 8; }
  int BigWord(qsizetype at) const { return At(at) << 8 | At(at + 1); }
};

bool IsStartOfFrame(int marker) {
  // SOF0-SOF15 without DHT (C4), JPG (C8) and DAC (CC).
  return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

bool IsProgressive(int marker) {
  return marker == 0xC2 || marker == 0xC6 || marker == 0xCA || marker == 0xCE;
}

qint64 DivideRoundingUp(qint64 value, qint64 by) { return (value + by - 1) / by; }

// The blocks of a frame at `at` (its segment's data): every component's, padded to whole
// units of its sampling. Its reader keeps 64 coefficients of 2 bytes for each.
qint64 FrameBlocks(const Bytes& b, qsizetype at, QSize size) {
  const int components = b.At(at + 5);
  int maxH = 1;
  int maxV = 1;
  for (int i = 0; i < components; ++i) {
    maxH = std::max(maxH, b.At(at + 7 + 3 * i) >> 4);
    maxV = std::max(maxV, b.At(at + 7 + 3 * i) & 15);
  }
  qint64 bytes = 0;
  for (int i = 0; i < components; ++i) {
    const int h = std::max(1, b.At(at + 7 + 3 * i) >> 4);
    const int v = std::max(1, b.At(at + 7 + 3 * i) & 15);
    const qint64 across = DivideRoundingUp(qint64(size.width()) * h, qint64(maxH) * 8);
    const qint64 down = DivideRoundingUp(qint64(size.height()) * v, qint64(maxV) * 8);
    bytes += DivideRoundingUp(across, h) * h * DivideRoundingUp(down, v) * v;
  }
  return bytes;
}

bool IsArithmetic(int marker) { return marker >= 0xC9 && marker <= 0xCF; }

// The most pixels an LZW stream of codes of at least `bits` bits in `bytes` bytes can give.
qint64 MostLzwPixels(qint64 bytes, int bits) {
  const qint64 codes = bytes * 8 / std::max(bits, 1);
  constexpr qint64 kLongest = 4096;
  if (codes <= kLongest) return codes * (codes + 1) / 2;
  return kLongest * (kLongest + 1) / 2 + (codes - kLongest) * kLongest;
}

// Every picture an <image> element embeds counts; one taken from another file makes the
// document refused. The reader reads data: addresses in base64 only.
void CountImage(QStringView href, SvgContent& content,
                const std::function<qint64(const QByteArray&)>& pixelsOf) {
  const QStringView trimmed = href.trimmed();
  if (trimmed.isEmpty()) return;
  if (!trimmed.startsWith(u"data")) {
    content.external = true;
    return;
  }
  const qsizetype base64 = trimmed.lastIndexOf(u"base64,");
  if (base64 < 0) return;
  const qint64 pixels = pixelsOf(QByteArray::fromBase64(trimmed.mid(base64 + 7).toLatin1()));
  if (pixels < 0 || content.embeddedPixels < 0) {
    content.embeddedPixels = -1;
  } else {
    content.embeddedPixels += pixels;
  }
}

bool NameIs(QStringView qualified, QStringView local) {
  return qualified == local || (qualified.endsWith(local) && qualified.size() > local.size() &&
                                qualified[qualified.size() - local.size() - 1] == u':');
}

// The part of a document that draws: what one element draws itself, the elements it holds and
// the one it uses.
struct SvgNode {
  int parent = -1;
  std::vector<int> children;
  QString reference;  // a <use>'s element, by id
  int target = -1;
  bool hidden = false;  // <defs> and <symbol> draw only where used
  qint64 segments = 0;
};

constexpr qint64 kMostCount = qint64(1) << 60;

qint64 AddCounts(qint64 a, qint64 b) { return std::min(a + b, kMostCount); }

// The next number of path data, a point list or a transform's arguments, after blanks and a
// comma; false at the end or at what is no number.
bool ReadNumber(QStringView text, qsizetype& at, double& value) {
  while (at < text.size() && (text[at].isSpace() || text[at] == u',')) ++at;
  const qsizetype start = at;
  qsizetype i = at;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) ++i;
  bool digits = false;
  while (i < text.size() && text[i].isDigit()) {
    ++i;
    digits = true;
  }
  if (i < text.size() && text[i] == u'.') {
    ++i;
    while (i < text.size() && text[i].isDigit()) {
      ++i;
      digits = true;
    }
  }
  if (!digits) return false;
  if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
    qsizetype j = i + 1;
    if (j < text.size() && (text[j] == u'+' || text[j] == u'-')) ++j;
    if (j < text.size() && text[j].isDigit()) {
      while (j < text.size() && text[j].isDigit()) ++j;
      i = j;
    }
  }
  at = i;
  bool ok = false;
  const double read = text.sliced(start, i - start).toDouble(&ok);
  // Values past a billion units are drawn off any page; kept finite for the sums.
  value = ok ? std::clamp(read, -1e9, 1e9) : 0;
  return true;
}

// An arc's flag: a single 0 or 1, which may stand against the next number.
bool ReadFlag(QStringView text, qsizetype& at, double& value) {
  while (at < text.size() && (text[at].isSpace() || text[at] == u',')) ++at;
  if (at >= text.size() || (text[at] != u'0' && text[at] != u'1')) return false;
  value = text[at] == u'1' ? 1 : 0;
  ++at;
  return true;
}

// An outline's segments, and where it stands.
struct Outline {
  qint64 segments = 0;
  double x = 0;
  double y = 0;

  void MoveTo(double toX, double toY) {
    x = toX;
    y = toY;
  }
  // A segment (through control points, which only curves have) to (toX, toY).
  void To(double toX, double toY) {
    MoveTo(toX, toY);
    ++segments;
  }
};

int ArgumentCount(char16_t command) {
  switch (command) {
    case u'M':
    case u'L':
    case u'T':
      return 2;
    case u'H':
    case u'V':
      return 1;
    case u'C':
      return 6;
    case u'S':
    case u'Q':
      return 4;
    case u'A':
      return 7;
    default:
      return 0;
  }
}

// Path data as the SVG reader follows it, up to its first error.
void AddPath(QStringView data, Outline& outline) {
  char16_t command = 0;
  double startX = 0;
  double startY = 0;
  qsizetype at = 0;
  while (at < data.size()) {
    const QChar c = data[at];
    if (c.isSpace() || c == u',') {
      ++at;
      continue;
    }
    if (c.isLetter()) {
      command = c.unicode();
      ++at;
      if (command == u'Z' || command == u'z') {
        outline.To(startX, startY);
        command = 0;
      } else if (ArgumentCount(QChar(command).toUpper().unicode()) == 0) {
        return;
      }
      continue;
    }
    const char16_t upper = QChar(command).toUpper().unicode();
    const int count = ArgumentCount(upper);
    if (count == 0) return;
    double v[7] = {};
    for (int i = 0; i < count; ++i) {
      const bool read = upper == u'A' && (i == 3 || i == 4) ? ReadFlag(data, at, v[i])
                                                            : ReadNumber(data, at, v[i]);
      if (!read) return;
    }
    const bool relative = command != upper;
    const double ox = relative ? outline.x : 0;
    const double oy = relative ? outline.y : 0;
    switch (upper) {
      case u'M':
        outline.MoveTo(ox + v[0], oy + v[1]);
        startX = outline.x;
        startY = outline.y;
        command = relative ? u'l' : u'L';  // pairs after a move draw lines
        break;
      case u'L':
      case u'T':
        outline.To(ox + v[0], oy + v[1]);
        break;
      case u'H':
        outline.To(ox + v[0], outline.y);
        break;
      case u'V':
        outline.To(outline.x, oy + v[0]);
        break;
      case u'C':
        outline.To(ox + v[4], oy + v[5]);
        break;
      case u'S':
      case u'Q':
        outline.To(ox + v[2], oy + v[3]);
        break;
      default:  // an arc
        outline.To(ox + v[5], oy + v[6]);
        break;
    }
  }
}

SvgNode ReadNode(QStringView name, const QXmlStreamAttributes& attributes) {
  SvgNode node;
  node.hidden = NameIs(name, u"defs") || NameIs(name, u"symbol");
  Outline outline;
  if (NameIs(name, u"path")) {
    AddPath(attributes.value(QStringLiteral("d")), outline);
  } else if (NameIs(name, u"polyline") || NameIs(name, u"polygon")) {
    const QStringView points = attributes.value(QStringLiteral("points"));
    qsizetype at = 0;
    double x = 0;
    double y = 0;
    while (ReadNumber(points, at, x) && ReadNumber(points, at, y)) ++outline.segments;
  } else if (NameIs(name, u"rect")) {
    outline.segments = 8;
  } else if (NameIs(name, u"circle") || NameIs(name, u"ellipse")) {
    outline.segments = 4;
  } else if (NameIs(name, u"line")) {
    outline.segments = 1;
  } else if (NameIs(name, u"use")) {
    for (const QXmlStreamAttribute& attribute : attributes) {
      if (!NameIs(attribute.qualifiedName(), u"href")) continue;
      const QStringView href = attribute.value().trimmed();
      if (href.startsWith(u'#')) node.reference = href.mid(1).toString();
    }
  }
  node.segments = outline.segments;
  return node;
}

struct Drawn {
  qint64 elements = 0;
  qint64 segments = 0;
};

// What the document's first element draws: every element what it draws itself, what it holds
// (<defs> and <symbol> apart) and what it uses. Walked without
// recursion, as a document may nest thousands deep; a use that leads back to itself is marked.
Drawn DrawnFrom(const std::vector<SvgNode>& nodes, bool& cyclic) {
  std::vector<Drawn> totals(nodes.size());
  std::vector<char> state(nodes.size(), 0);  // 0 not reached, 1 under way, 2 done
  struct Step {
    int node;
    std::size_t next;  // the next of its children, then its target
  };
  std::vector<Step> stack{{0, 0}};
  state[0] = 1;
  while (!stack.empty()) {
    Step& step = stack.back();
    const SvgNode& node = nodes[std::size_t(step.node)];
    int following = -1;
    while (following < 0 && step.next <= node.children.size()) {
      const std::size_t at = step.next++;
      if (at < node.children.size()) {
        const int child = node.children[at];
        if (!nodes[std::size_t(child)].hidden) following = child;
      } else {
        following = node.target;
      }
    }
    if (following >= 0) {
      if (state[std::size_t(following)] == 1) {
        cyclic = true;
        continue;
      }
      if (state[std::size_t(following)] == 0) {
        state[std::size_t(following)] = 1;
        stack.push_back({following, 0});
      }
      continue;
    }
    // Every child and the target are done: the node's own total.
    Drawn total{1, node.segments};
    const auto add = [&](int other) {
      const Drawn& part = totals[std::size_t(other)];
      total.elements = AddCounts(total.elements, part.elements);
      total.segments = AddCounts(total.segments, part.segments);
    };
    for (int child : node.children) {
      if (!nodes[std::size_t(child)].hidden) add(child);
    }
    if (node.target >= 0 && state[std::size_t(node.target)] == 2) add(node.target);
    totals[std::size_t(step.node)] = total;
    state[std::size_t(step.node)] = 2;
    stack.pop_back();
  }
  return totals[0];
}

}  // namespace

GifExtents ReadGifExtents(QByteArrayView data) {
  const Bytes b{data};
  GifExtents extents;
  if (data.size() < 13) return extents;
  const int screenWidth = b.LittleWord(6);
  const int screenHeight = b.LittleWord(8);
  extents.canvas = QSize(screenWidth, screenHeight);
  extents.largest = qint64(screenWidth) * screenHeight;
  bool first = true;
  qsizetype at = 13;
  if ((b.At(10) & 0x80) != 0) at += qsizetype(3) << ((b.At(10) & 7) + 1);  // colour table
  while (at < data.size()) {
    const int block = b.At(at);
    if (block == 0x21) {  // an extension: its label, then data blocks
      at += 2;
    } else if (block == 0x2C) {  // a frame: its place and size, then its pixels' data blocks
      const int width = b.LittleWord(at + 5);
      const int height = b.LittleWord(at + 7);
      const int right = b.LittleWord(at + 1) + width;
      const int bottom = b.LittleWord(at + 3) + height;
      extents.largest = std::max(extents.largest, qint64(right) * bottom);
      if (first) {
        extents.canvas =
            QSize(screenWidth > 0 ? screenWidth : right, screenHeight > 0 ? screenHeight : bottom);
        first = false;
      }
      const int flags = b.At(at + 9);
      at += 10;
      if ((flags & 0x80) != 0) at += qsizetype(3) << ((flags & 7) + 1);
      const int codeBits = b.At(at) + 1;  // the first codes' size; later ones are longer
      at += 1;
      qint64 dataBytes = 0;
      for (int length = -1; length != 0 && at < data.size(); at += length) {
        length = b.At(at);
        ++at;
        dataBytes += std::min<qint64>(length, data.size() - at);
      }
      extents.paintable += std::min(MostLzwPixels(dataBytes, codeBits), qint64(width) * height);
      continue;
    } else {
      return extents;  // the trailer, or what no reader goes past
    }
    for (int length = -1; length != 0 && at < data.size(); at += length) {
      length = b.At(at);
      ++at;
    }
  }
  return extents;
}

JpegFrame ReadJpegFrame(QByteArrayView data) {
  const Bytes b{data};
  JpegFrame frame;
  if (b.At(0) != 0xFF || b.At(1) != 0xD8) return frame;
  qsizetype at = 2;
  qsizetype frameAt = -1;
  bool progressive = false;
  bool multiScan = false;
  while (at + 4 <= data.size() && b.At(at) == 0xFF) {
    const int marker = b.At(at + 1);
    if (marker == 0xFF) {  // fill
      ++at;
      continue;
    }
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {  // markers without a length
      at += 2;
      continue;
    }
    const int length = b.BigWord(at + 2);
    if (marker == 0xD9 || length < 2) break;
    if (IsStartOfFrame(marker) && frameAt < 0) {
      frameAt = at + 4;
      progressive = IsProgressive(marker);
      frame.arithmetic = IsArithmetic(marker);
      frame.size = QSize(b.BigWord(frameAt + 3), b.BigWord(frameAt + 1));
    } else if (marker == 0xDA && frameAt >= 0) {
      multiScan = b.At(at + 4) < b.At(frameAt + 5);
      break;
    }
    at += 2 + length;
  }
  if (frameAt >= 0) {
    frame.blocks = FrameBlocks(b, frameAt, frame.size);
    if (progressive || multiScan) frame.coefficientBytes = frame.blocks * 128;
  }
  return frame;
}

SvgContent ScanSvg(const QByteArray& document, qint64 elementLimit, qint64 pathLimit,
                   const std::function<qint64(const QByteArray&)>& pixelsOf) {
  SvgContent content;
  QXmlStreamReader reader(document);
  // As the SVG reader reads: names as written, prefixes and all.
  reader.setNamespaceProcessing(false);
  std::vector<SvgNode> nodes;
  std::vector<int> open;  // the elements not yet closed, innermost last
  QHash<QString, int> ids;
  while (!reader.atEnd() && content.elements <= elementLimit && content.pathBytes <= pathLimit) {
    const QXmlStreamReader::TokenType token = reader.readNext();
    if (token == QXmlStreamReader::EndElement) {
      if (!open.empty()) open.pop_back();
      continue;
    }
    if (token != QXmlStreamReader::StartElement) continue;
    ++content.elements;
    const QStringView name = reader.qualifiedName();
    const bool image = NameIs(name, u"image");
    const QXmlStreamAttributes attributes = reader.attributes();
    for (const QXmlStreamAttribute& attribute : attributes) {
      const QStringView attributeName = attribute.qualifiedName();
      if (attributeName == u"d" || attributeName == u"points") {
        content.pathBytes += attribute.value().size();
      } else if (image && NameIs(attributeName, u"href")) {
        CountImage(attribute.value(), content, pixelsOf);
      }
    }
    SvgNode node = ReadNode(name, attributes);
    node.parent = open.empty() ? -1 : open.back();
    const int index = int(nodes.size());
    const QStringView id = attributes.value(QStringLiteral("id"));
    if (!id.isEmpty() && !ids.contains(id.toString())) ids.insert(id.toString(), index);
    if (node.parent >= 0) nodes[std::size_t(node.parent)].children.push_back(index);
    nodes.push_back(std::move(node));
    open.push_back(index);
  }
  if (nodes.empty()) return content;
  for (SvgNode& node : nodes) {
    if (node.reference.isEmpty()) continue;
    const auto found = ids.constFind(node.reference);
    node.target = found == ids.constEnd() ? -1 : found.value();
  }
  const Drawn drawn = DrawnFrom(nodes, content.cyclic);
  content.drawnElements = drawn.elements;
  content.segments = drawn.segments;
  return content;
}

bool IsGzip(QByteArrayView data) {
  return data.size() >= 2 && quint8(data[0]) == 0x1F && quint8(data[1]) == 0x8B;
}

bool InflateGzip(QByteArrayView data, qint64 limit, QByteArray& out) {
  out.clear();
  z_stream stream{};
  if (inflateInit2(&stream, MAX_WBITS + 16) != Z_OK) return false;
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  stream.avail_in = uInt(std::min<qsizetype>(data.size(), 0x7FFFFFFF));
  constexpr qsizetype kChunk = 64 * 1024;
  bool within = true;
  for (;;) {
    const qsizetype done = out.size();
    if (done > limit) {
      within = false;
      break;
    }
    out.resize(done + std::min<qsizetype>(kChunk, limit + 1 - done));
    stream.next_out = reinterpret_cast<Bytef*>(out.data() + done);
    stream.avail_out = uInt(out.size() - done);
    const int result = inflate(&stream, Z_NO_FLUSH);
    out.resize(out.size() - qsizetype(stream.avail_out));
    if (result == Z_STREAM_END) {
      // Another member may follow, as gzip allows.
      if (stream.avail_in == 0 || inflateReset(&stream) != Z_OK) break;
    } else if (result != Z_OK) {
      break;  // what a damaged or cut-off stream gave is kept, as the SVG reader keeps it
    }
  }
  inflateEnd(&stream);
  if (!within) out.clear();
  return within;
}

}  // namespace zeph
