#pragma once
// Protection of the passwords in host list files: device and search passwords are
// sealed with AES-256-GCM under a machine key (32 random bytes in a key file made
// 0600 on first use; ZLFACE_MACHINE_KEY_FILE names another file), the login
// password is kept as a salted PBKDF2-HMAC-SHA256 hash.
#include <string>
#include <vector>

#include "afx.h"
#include "windows.h"

// The key file: ZLFACE_MACHINE_KEY_FILE, else ZLFaceMachine.key in the configuration folder.
CString MachineKeyPath();

// 12-byte nonce, 16-byte tag, then the cipher text. FALSE when there is no key.
BOOL SealSecret(const std::string& plain, std::vector<BYTE>& sealed);
// FALSE when the bytes are not sealed under this machine's key.
BOOL OpenSecret(const BYTE* sealed, size_t size, std::string& plain);

// The stored form of a login password: "PBK2", the iteration count (32-bit
// little-endian), a 16-byte salt and the 32-byte hash of the UTF-8 password.
enum : int { LOGIN_HASH_SIZE = 56, LOGIN_HASH_ITERATIONS = 200000 };
BOOL HashLoginPassword(const CString& password, std::vector<BYTE>& stored);
BOOL IsLoginHash(const BYTE* stored, size_t size);
BOOL VerifyLoginPassword(const CString& password, const BYTE* stored, size_t size);
