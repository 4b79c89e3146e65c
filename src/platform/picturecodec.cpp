#include "platform/picturecodec.h"

#include "platform/platformglobals.h"

namespace zeph {
namespace {

// Without an imaging library nothing can be read.
class CNoPictureCodec final : public IPictureCodec {
 public:
  std::unique_ptr<CPictureSource> LoadFile(const QString&, int& status) override {
    status = kPictureNotStarted;
    return nullptr;
  }
  std::unique_ptr<CPictureSource> LoadBytes(QByteArrayView, int& status) override {
    status = kPictureNotStarted;
    return nullptr;
  }
};

}  // namespace

IPictureCodec& GetPictureCodec() {
  static CNoPictureCodec standIn;
  return g_pictureCodec != nullptr ? *g_pictureCodec : standIn;
}

// The pointer is stored as given, so the codec must outlive its installation.
void SetPictureCodec(IPictureCodec* codec) { g_pictureCodec = codec; }

}  // namespace zeph
