// The registry of live GDI objects and the hooks from the window layer.
#include <QImage>

#include <mutex>
#include <unordered_set>

#include "gdiobj.h"
#include "gdiplus_hooks.h"

namespace {

// Never destroyed: objects are still deleted by unload hooks during static teardown.
std::mutex& RegistryMutex() {
  // Built on first use and, with the set below, left on the heap, so a destructor that runs late
  // in teardown still finds both.
  static auto* m = new std::mutex;
  return *m;
}
std::unordered_set<const void*>& Registry() {
  static auto* live = new std::unordered_set<const void*>;
  return *live;
}

std::mutex g_hookMutex;
zlgdiplus::DCHooks g_hooks;

}  // namespace

ZLGdiObject::ZLGdiObject(Kind k) : kind(k) {
  std::lock_guard<std::mutex> lock(RegistryMutex());
  Registry().insert(this);
}

ZLGdiObject::~ZLGdiObject() {
  std::lock_guard<std::mutex> lock(RegistryMutex());
  Registry().erase(this);
}

ZLGdiObject* ZLGdiObject::FromHandle(const void* handle) {
  // The pointer is only compared with registered addresses, so an unknown or stale value is turned
  // down without being dereferenced.
  if (!handle) return nullptr;
  std::lock_guard<std::mutex> lock(RegistryMutex());
  if (!Registry().count(handle)) return nullptr;
  return static_cast<ZLGdiObject*>(const_cast<void*>(handle));
}

ZLBitmapObject* ZLBitmapObject::FromHandle(HBITMAP h) {
  ZLGdiObject* obj = ZLGdiObject::FromHandle(h);
  // The kind tag is what makes the downcast valid; a handle of another kind gives null.
  return obj && obj->kind == KindBitmap ? static_cast<ZLBitmapObject*>(obj) : nullptr;
}

HBITMAP ZLCreateBitmap(QImage image) {
  auto* obj = new ZLBitmapObject(std::move(image));
  return obj->Handle();
}

bool ZLDeleteGdiObject(HGDIOBJ h) {
  ZLGdiObject* obj = ZLGdiObject::FromHandle(h);
  if (!obj) return false;
  // FromHandle has released the registry mutex by now. The destructor locks it again, and
  // std::mutex is not recursive.
  delete obj;
  return true;
}

namespace zlgdiplus {

void SetDCHooks(const DCHooks& hooks) {
  std::lock_guard<std::mutex> lock(g_hookMutex);
  g_hooks = hooks;
}

DCHooks GetDCHooks() {
  // Returns a copy, so callers run the hooks without holding the lock.
  std::lock_guard<std::mutex> lock(g_hookMutex);
  return g_hooks;
}

}  // namespace zlgdiplus
