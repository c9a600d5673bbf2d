// The privacy consent form: a small dialog with an agree and a decline button; a
// filled-in form is appended to GDPRConsent.txt in the maker's data folder.
#include "GDPRForm.h"
#include "../SiblingFolder.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>

namespace {

std::mutex g_mu;
int g_checkOverride = -1;
int g_answer = -1;
int g_doModalCount = 0;
bool g_hasForm = false;
std::u16string g_label, g_purpose, g_operator;

std::string DataDir() { return SiblingDataDir(); }

// Empty without a data folder.
std::string StorePath() {
  const std::string dir = DataDir();
  return dir.empty() ? dir : dir + "/GDPRConsent.txt";
}

std::u16string Cut(const WCHAR* p) {
  std::u16string s;
  for (int i = 0; p && p[i] && i < 259; ++i) s.push_back(p[i]);
  return s;
}

std::string Utf8(const std::u16string& s) { return QString::fromStdU16String(s).toStdString(); }

}  // namespace

GDPRFORM_API int GDPR_Check() {
  {
    std::lock_guard<std::mutex> l(g_mu);
    if (g_checkOverride >= 0) return g_checkOverride;
  }
  const char* req = std::getenv("ZLFACE_GDPR_REQUIRED");
  if (!req || std::string(req) != "1") return GDPR_NOT_NEEDED;
  std::error_code ec;
  const std::string path = StorePath();
  return !path.empty() && std::filesystem::exists(path, ec) ? GDPR_RECORDED : GDPR_NEEDED;
}

GDPRFORM_API int GDPR_DoModal(HWND) {
  {
    std::lock_guard<std::mutex> l(g_mu);
    ++g_doModalCount;
    if (g_answer >= 0) return g_answer;
  }
  static int argc = 1;
  static char name[] = "GDPRForm";
  static char* argv[] = {name, nullptr};
  if (!QApplication::instance()) new QApplication(argc, argv);
  // Without a screen nobody can answer the form: it counts as closed.
  const QString platform = QGuiApplication::platformName();
  if (platform == QStringLiteral("offscreen") || platform == QStringLiteral("minimal")) return GDPR_CLOSED;
  QDialog dlg;
  dlg.setWindowTitle(QStringLiteral("Privacy consent"));
  auto* layout = new QVBoxLayout(&dlg);
  auto* text = new QLabel(QStringLiteral(
      "This program reads face feature information of the people it enrolls.\n"
      "Do you agree that face features are collected and used?"));
  text->setWordWrap(true);
  layout->addWidget(text);
  auto* buttons = new QDialogButtonBox;
  QPushButton* agree = buttons->addButton(QStringLiteral("Agree"), QDialogButtonBox::AcceptRole);
  QPushButton* decline = buttons->addButton(QStringLiteral("Decline"), QDialogButtonBox::RejectRole);
  layout->addWidget(buttons);
  int result = GDPR_CLOSED;
  QObject::connect(agree, &QPushButton::clicked, &dlg, [&] { result = GDPR_AGREED; dlg.accept(); });
  QObject::connect(decline, &QPushButton::clicked, &dlg, [&] { result = GDPR_DECLINED; dlg.reject(); });
  dlg.exec();
  return result;
}

GDPRFORM_API int GDPR_FillForm(const strGDPRForm* pForm) {
  if (!pForm) return 0;
  std::lock_guard<std::mutex> l(g_mu);
  g_label = Cut(pForm->pLabel);
  g_purpose = Cut(pForm->pPurpose);
  g_operator = Cut(pForm->pOperator);
  g_hasForm = true;
  const std::string path = StorePath();
  if (path.empty()) return 0;
  std::error_code ec;
  std::filesystem::create_directories(DataDir(), ec);
  std::ofstream out(path, std::ios::app | std::ios::binary);
  if (!out) return 0;
  out << "consent\t" << Utf8(g_label) << '\t' << Utf8(g_purpose) << '\t' << Utf8(g_operator) << '\n';
  return out.good() ? 1 : 0;
}

GDPRFORM_API void GDPR_SetCheckResult(int nResult) {
  std::lock_guard<std::mutex> l(g_mu);
  g_checkOverride = nResult;
}

GDPRFORM_API void GDPR_SetAnswer(int nAnswer) {
  std::lock_guard<std::mutex> l(g_mu);
  g_answer = nAnswer;
}

GDPRFORM_API int GDPR_DoModalCount() {
  std::lock_guard<std::mutex> l(g_mu);
  return g_doModalCount;
}

GDPRFORM_API void GDPR_ResetRecord() {
  std::lock_guard<std::mutex> l(g_mu);
  g_doModalCount = 0;
  g_hasForm = false;
  g_label.clear();
  g_purpose.clear();
  g_operator.clear();
}

GDPRFORM_API int GDPR_GetLastForm(WCHAR* pLabel, WCHAR* pPurpose, WCHAR* pOperator) {
  std::lock_guard<std::mutex> l(g_mu);
  if (!g_hasForm) return 0;
  auto put = [](WCHAR* dst, const std::u16string& s) {
    if (!dst) return;
    s.copy(dst, s.size());
    dst[s.size()] = 0;
  };
  put(pLabel, g_label);
  put(pPurpose, g_purpose);
  put(pOperator, g_operator);
  return 1;
}
