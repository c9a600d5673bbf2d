#pragma once
// The panel session protocol (device type 7, /zel-cgi/sdk.cgi): init_connect,
// init_session with the panel's RSA key, then AES-128-ECB commands with tickets.
// The session operations are members of CFaceCmdParser and CJsonParser; this
// header holds the cipher and digest helpers and the two session settings.
#include "DeviceRecords.h"

#include <string>

// The session salt (16 letters and digits) and the command key (16 characters,
// the AES-128 key byte for byte). Settings: ZLFACE_PANEL_SESSION_SALT and
// ZLFACE_PANEL_COMMAND_KEY override the built-in defaults when they hold exactly
// 16 characters; the setters override both (an empty or wrong-sized value
// restores the default).
CStringA GetPanelSessionSalt();
CStringA GetPanelCommandKey();
void SetPanelSessionSalt(const char* pszSalt);
void SetPanelCommandKey(const char* pszKey);

// The path of the session CGI.
inline constexpr char kPanelSessionPath[] = "/zel-cgi/sdk.cgi";
// The init_connect request text (33 bytes; the body is the Base64 of it and a zero byte).
inline constexpr char kInitConnectText[] = "{\"cmd\":\"init_connect\",\"param\":{}}";

// MD5 (RFC 1321) of a zero-terminated byte string as 32 lower-case hex digits.
CStringA Md5Hex(const char* pszText);
// The init_session password: Base64 of SHA-256(upper(Md5Hex(password)) + salt).
CStringA HashSessionPassword(const CStringA& strPassword);
// The init_session text, byte for byte as the panel expects it (UTF-8). The user
// name, salt and key go in as JSON string content.
CStringA BuildInitSessionText(const CStringA& strUser, const CStringA& strSessionPassword,
                              const CStringA& strSalt, const CStringA& strKey);

// PKCS #7 padding, AES-128-ECB, Base64. Empty when the key cannot be set.
CStringA AesEcbEncrypt(const CStringA& strText, const BYTE* pKey16);
// Base64-decodes and decrypts every whole block with the library's own AES; the
// bytes up to the first zero byte (padding stays in place).
CStringA AesEcbDecrypt(const CStringA& strBase64, const BYTE* pKey16);

// RSA (PKCS #1 v1.5) with the panel's key text, Base64 of the ciphertext; empty on
// failure. The key's boundary lines are turned from the RSA form into the
// subject-public-key form first.
CStringA RsaPublicEncrypt(const CStringA& strText, const CStringA& strPemKey);
// The same with the session's public key; 1 on success, 0 on failure.
int RsaEncryptText(const CStringA& strText, const strDeviceSession* pSession, CStringA& strOut);
