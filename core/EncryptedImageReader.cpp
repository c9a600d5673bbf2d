#include "EncryptedImageReader.h"

#include "Aes128.h"
#include "atlimage.h"
#include "shlwapi.h"
#include "Utf8Text.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

namespace {

std::mutex g_keyLock;
BYTE g_key[16];
bool g_keySet = false;

void EnsureKey() {
  if (g_keySet) return;
  const char* fromEnv = std::getenv("ZLFACE_IMAGE_FILE_KEY");
  if (fromEnv && std::strlen(fromEnv) == 16)
    std::memcpy(g_key, fromEnv, 16);
  else
    std::memcpy(g_key, "QBRTX Tag #4713#", 16);
  g_keySet = true;
}

}  // namespace

void SetImageFileKey(const BYTE key[16]) {
  std::lock_guard<std::mutex> lock(g_keyLock);
  std::memcpy(g_key, key, 16);
  g_keySet = true;
}

void GetImageFileKey(BYTE key[16]) {
  std::lock_guard<std::mutex> lock(g_keyLock);
  EnsureKey();
  std::memcpy(key, g_key, 16);
}

CEncryptedImageReader::CEncryptedImageReader()
    : m_nScheduleLength(0), m_schedule(), m_nCapacity(0), m_pBuffer(nullptr) {}

CEncryptedImageReader::~CEncryptedImageReader() {
  if (m_pBuffer) FreeAlignedBuffer(m_pBuffer);
  std::memset(m_schedule, 0, sizeof m_schedule);
}

BOOL CEncryptedImageReader::DecryptFile(const CString& strPath, const BYTE** ppData, int* pnLength) {
  FILE* f = std::fopen(Utf8FromWide(strPath).c_str(), "rb");
  if (!f) return FALSE;
  long length = -1;
  if (std::fseek(f, 0, SEEK_END) == 0) length = std::ftell(f);
  if (length < 1 || length > 0x7FFFFFF0L || std::fseek(f, 0, SEEK_SET) != 0) {
    std::fclose(f);
    return FALSE;
  }
  m_pBuffer = GrowAlignedBuffer(m_pBuffer, &m_nCapacity, static_cast<int>(length));
  if (!m_pBuffer) {
    std::fclose(f);
    return FALSE;
  }
  const size_t got = std::fread(m_pBuffer, 1, static_cast<size_t>(length), f);
  std::fclose(f);
  if (got != static_cast<size_t>(length)) return FALSE;
  if (m_nScheduleLength == 0) {
    GetImageFileKey(m_schedule);
    Aes128Tables();
    m_nScheduleLength = Aes128ExpandKey(m_schedule);
  }
  Aes128Block(m_pBuffer, m_schedule, m_nScheduleLength, static_cast<int>(length));
  const int dataLength = static_cast<int>(length) - m_pBuffer[length - 1];
  if (dataLength < 1) return FALSE;
  *ppData = m_pBuffer;
  *pnLength = dataLength;
  return TRUE;
}

BOOL CEncryptedImageReader::ReadEncryptedImageFile(const CString& strPath, CImage& image) {
  if (strPath.GetLength() < 4) return FALSE;
  CString ext = strPath.Right(4);
  ext.MakeLower();
  if (ext != u".zlj") return SUCCEEDED(image.Load(strPath)) ? TRUE : FALSE;
  const BYTE* data = nullptr;
  int length = 0;
  if (!DecryptFile(strPath, &data, &length)) return FALSE;
  IStream* stream = SHCreateMemStream(data, static_cast<UINT>(length));
  if (!stream) return FALSE;
  const HRESULT hr = image.Load(stream);
  stream->Release();
  return SUCCEEDED(hr) ? TRUE : FALSE;
}
