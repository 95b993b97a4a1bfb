// libFuzzer target for the property-list reader: any input must either be
// refused with a message or give a tree that writes and reads back the same;
// the read-only document form must give the same verdict, message and tree.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/plist/Document.h"
#include "engine/plist/Plist.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  engine::plist::ReadResult r = engine::plist::read(text);
  engine::plist::DocumentResult d = engine::plist::readDocument(text);
  if (d.ok() != r.ok() || d.error != r.error) std::abort();
  if (d.ok() && !(d.document->root().toValue() == *r.value)) std::abort();
  if (!r.ok()) {
    if (r.error.empty()) std::abort();
    return 0;
  }
  std::string out, error;
  // Whatever the reader accepts, the writer can carry.
  if (!engine::plist::write(*r.value, out, &error)) std::abort();
  engine::plist::ReadResult back = engine::plist::read(out);
  if (!back.ok() || !(*back.value == *r.value)) std::abort();
  return 0;
}
