#include "Resources.h"

#include <mutex>
#include <set>
#include <string_view>

namespace zlres {

namespace {
std::mutex g_mutex;
std::vector<std::string>& List() {
  static auto* v = new std::vector<std::string>;
  return *v;
}
std::string Narrow(const char16_t* s) {
  std::string out;
  for (; s && *s; ++s) out += *s < 0x80 ? static_cast<char>(*s) : '?';
  return out;
}
}  // namespace

std::vector<std::string> Problems() {
  std::lock_guard<std::mutex> l(g_mutex);
  return List();
}

void AddProblem(std::string text) {
  std::lock_guard<std::mutex> l(g_mutex);
  List().push_back(std::move(text));
}

std::vector<std::string> CheckTemplate(const ZLDialogTemplate& t) {
  std::vector<std::string> out;
  const std::string name = "template " + std::to_string(t.id);
  if (t.cx <= 0 || t.cy <= 0) out.push_back(name + ": empty size");
  if (t.itemCount > 0 && !t.items) out.push_back(name + ": no items");
  std::set<int> ids;
  for (int i = 0; i < t.itemCount && t.items; ++i) {
    const ZLDialogItem& it = t.items[i];
    std::string what = name + ": control " + std::to_string(it.id) + " (" + Narrow(it.className) + ")";
    if (!it.className) {
      out.push_back(name + ": control " + std::to_string(it.id) + " has no class");
      continue;
    }
    if (it.id != -1 && it.id != 0xFFFF && !ids.insert(it.id).second) out.push_back(what + ": id used twice");
    // A combo box's height is its dropped list: only its edit line has to fit.
    int cy = std::u16string_view(it.className) == u"ComboBox" ? std::min<int>(it.cy, 12) : it.cy;
    if (it.cx < 0 || it.cy < 0 || it.x < 0 || it.y < 0 || it.x + it.cx > t.cx || it.y + cy > t.cy)
      out.push_back(what + ": outside the template (" + std::to_string(it.x) + "," + std::to_string(it.y) + " " +
                    std::to_string(it.cx) + "x" + std::to_string(it.cy) + " in " + std::to_string(t.cx) + "x" +
                    std::to_string(t.cy) + ")");
  }
  return out;
}

void Template(const ZLDialogTemplate* t) {
  if (!t) return;
  for (std::string& p : CheckTemplate(*t)) AddProblem(std::move(p));
  if (!RegisterDialogTemplate(t->id, t)) AddProblem("template " + std::to_string(t->id) + ": id registered twice");
}

void Icon(UINT id, int naturalSize, zlui::ImagePainter paint) {
  if (!RegisterIconResource(id, naturalSize, std::move(paint))) AddProblem("icon " + std::to_string(id) + ": id registered twice");
}

void Bitmap(UINT id, int cx, int cy, zlui::ImagePainter paint) {
  if (!RegisterBitmapResource(id, cx, cy, std::move(paint)))
    AddProblem("bitmap " + std::to_string(id) + ": id registered twice");
}

void DrawnPng(UINT id, int cx, int cy, zlui::ImagePainter paint) {
  if (!RegisterDrawnPngResource(id, cx, cy, std::move(paint)))
    AddProblem("PNG " + std::to_string(id) + ": id registered twice");
}

void EmbeddedPng(UINT id, const unsigned char* data, unsigned size, const char* file) {
  if (!RegisterRawResource(u"PNG", id, data, size))
    AddProblem(std::string("PNG ") + std::to_string(id) + " (" + file + "): id registered twice");
}

}  // namespace zlres
