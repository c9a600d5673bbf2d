#pragma once
// Per-test folders: every test starts with empty module, application-data,
// Windows and temp folders of its own (see TestMain.cpp).
#include <string>

namespace zltest {

// The root of this test's folders; module/, appdata/, windows/ and tmp/ lie below it.
const std::string& TestRoot();
std::string ModuleDir();
std::string CommonAppData();
std::string WindowsDir();
std::string TempDir();
// The build's bin folder, where the test binaries and sibling libraries are.
std::string BinDir();

// Writes bytes to a file, creating parent folders.
void WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);

}  // namespace zltest
