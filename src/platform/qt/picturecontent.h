#pragma once
// What picture files say about themselves before they are decoded: the canvas a GIF is painted
// on, a JPEG's frame and the coefficients its reader keeps, an SVG's elements, path data and
// embedded pictures; and the inflating of a compressed SVG within a limit. The picture codec
// bounds every picture by these before any reader runs.
#include <QByteArray>
#include <QByteArrayView>
#include <QSize>
#include <functional>

namespace zeph {

// A GIF's logical screen and frames, read from its descriptors; a damaged or cut-off file
// gives what could be read.
struct GifExtents {
  // What the reader paints the first frame on: the logical screen, or along a side where the
  // screen has none, the first frame's extent from the screen's corner.
  QSize canvas;
  // The most pixels of the screen and of any frame's extent from the screen's corner.
  qint64 largest = 0;
  // The most pixels the frames' compressed data can paint together: a code of the data gives
  // at most one pixel more than the longest code before it, and at most 4,096.
  qint64 paintable = 0;
};
GifExtents ReadGifExtents(QByteArrayView data);

// A JPEG's frame header: its size (invalid when none was found), and the bytes of coefficients
// its reader keeps for the whole picture while it reads, which a progressive or a multi-scan
// JPEG needs whatever size it is read at (0 for one read a row of blocks at a time).
struct JpegFrame {
  QSize size;
  qint64 coefficientBytes = 0;
  qint64 blocks = 0;        // blocks of 8 x 8 of every component, as its units are padded
  bool arithmetic = false;  // its scans are coded arithmetically, else with Huffman codes
};
JpegFrame ReadJpegFrame(QByteArrayView data);

// What an SVG document holds, read as the SVG reader reads it (up to its first XML error, or
// until it holds more elements or path data than the limits given, where the count stops).
struct SvgContent {
  qint64 elements = 0;
  qint64 pathBytes = 0;  // characters of path data and point lists
  // The pixels the pictures it embeds declare, together; -1 when one of them declares none
  // or could not be read.
  qint64 embeddedPixels = 0;
  bool external = false;  // a picture taken from another file
  // What drawing it does, each <use> drawing what it refers to again (through further
  // uses): the elements drawn and the segments of their outlines. The content of <defs> and
  // <symbol> counts only where it is used. (What the drawing costs is counted from what its
  // renderer paints: vectorwork.h.)
  qint64 drawnElements = 0;
  qint64 segments = 0;
  bool cyclic = false;  // a <use> refers to an element that holds it
};
// pixelsOf gives the pixels an embedded picture's bytes declare, or -1.
SvgContent ScanSvg(const QByteArray& document, qint64 elementLimit, qint64 pathLimit,
                   const std::function<qint64(const QByteArray&)>& pixelsOf);

// True when data starts as a gzip stream does.
bool IsGzip(QByteArrayView data);
// The inflated content of a gzip stream (every member; of a damaged or cut-off one, what it
// gave); false, with out empty, when it would be longer than limit bytes.
bool InflateGzip(QByteArrayView data, qint64 limit, QByteArray& out);

}  // namespace zeph
