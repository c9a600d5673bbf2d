// Loaded by name in the LoadLibrary tests.
extern "C" int ZLTestLib_Add(int a, int b) { return a + b; }
extern "C" const char* ZLTestLib_Name() { return "ZLTestLib"; }
