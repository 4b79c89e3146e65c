#pragma once
// Pictures kept at a whole part of their sides, each kept pixel the mean of its block: a PNG
// read a row at a time and reduced as it is read, so that a picture larger than the pixel
// budget takes no more memory than its reduced pixels and one row; and a picture read whole
// reduced a band of rows at a time, without a copy of it at four bytes a pixel.
#include <QByteArrayView>
#include <QImage>
#include <QSize>

namespace zeph {

// What a PNG's chunks say of it, before any pixel is decoded.
struct PngInfo {
  bool valid = false;  // a header chunk was found
  QSize size;
  int bitDepth = 0;
  int colourType = 0;
  bool interlaced = false;
  bool transparent = false;  // a tRNS chunk: a colour or palette entries are transparent
  qint64 dataBytes = 0;      // the image data chunks' bytes, together
  // The bytes its rows take once inflated, each with its filter byte (as a picture that is
  // not interlaced has them; an interlaced one has a few more).
  qint64 InflatedBytes() const;
  // The most bytes image data of a picture can stand for: deflate makes at most 1,032 bytes of
  // one, and comes near that only for the same byte over and over.
  qint64 MostInflatedBytes() const { return dataBytes * 1024 + 4096; }
};
PngInfo ReadPngInfo(QByteArrayView data);

// A PNG that is not interlaced, read a row at a time and kept at 1 / by of its sides (rounded
// down, at least 1): each kept pixel the mean of the block of by x by pixels (premultiplied)
// at its place; the last columns and rows short of a whole block are left out. covered is the
// part of the picture the kept pixels show, from its corner. False when the file is damaged
// or cut off, or the memory is short. decodedPixels counts the pixels decoded.
bool ReadPngReduced(QByteArrayView data, int by, QImage& image, QSize& covered,
                    qint64& decodedPixels);

// The sides a picture of size keeps at 1 / by, and the part of it they show.
QSize ReducedSize(QSize size, int by);
QSize CoveredSize(QSize size, int by);

// image (any format) kept at 1 / by of its sides as above; null when the memory is short.
QImage ReduceImage(const QImage& image, int by);

}  // namespace zeph
