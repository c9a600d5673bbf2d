#pragma once
// A device record for the sample windows: a fake device on 127.0.0.1 with the
// fakes' admin login.
#include "HostDevice.h"

inline strHostDevice SampleHost(int type, int camera, const char* name, int port) {
  strHostDevice d;
  d.nType = type;
  d.nCamera = camera;
  CopyHostText(d.szName, name);
  CopyHostText(d.szAddress, "127.0.0.1");
  CopyHostText(d.szUser, "admin");
  CopyHostText(d.szPassword, "admin");
  d.nPort = port;
  return d;
}
