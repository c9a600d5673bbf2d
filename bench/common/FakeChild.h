#pragma once
// A fake type-3 device in a child process, so that its memory and CPU stay out of the
// figures of the benchmark that drives it.
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "FakeArchive.h"
#include "FakeDevice.h"

namespace benchfake {

struct Child {
  pid_t pid = 0;
  int fd = -1;
  int port = -1;
  ~Child() {
    if (fd >= 0) close(fd);
    if (pid > 0) waitpid(pid, nullptr, 0);
  }
};

// With people > 0 it serves their archive (one face of faceBytes each, 50 KB unless
// given) as prepared bytes, and lists them too when keepPeople is set; with 0 it loads
// what is imported. The child ends when the Child goes.
// With a face given, every person gets those bytes as the face.
inline bool StartChild(int people, Child& c, size_t faceBytes = 50 * 1024, bool keepPeople = false,
                       const std::string& givenFace = std::string()) {
  int toParent[2], toChild[2];
  if (pipe(toParent) != 0 || pipe(toChild) != 0) return false;
  c.pid = fork();
  if (c.pid == 0) {
    // Only this child's own pipe ends stay open: an end of another child's pipe kept here
    // would keep that child from ever seeing its end of input.
    for (int fd = 3; fd < 1024; ++fd)
      if (fd != toParent[1] && fd != toChild[0]) close(fd);
    zlfake::FakeDevice dev(3);
    auto& st = dev.GetStore();
    if (people > 0) {
      std::string face(faceBytes < 2 ? 2 : faceBytes, '\0');
      unsigned x = 12345;
      for (char& b : face) b = static_cast<char>((x = x * 1103515245u + 12345u) >> 24);
      face[0] = '\xff';
      face[1] = '\xd8';
      if (!givenFace.empty()) face = givenFace;
      std::string b64 = zlfake::Base64Encode(face);
      for (int i = 1; i <= people; ++i) {
        zlfake::Person p;
        p.uuid = "P" + std::to_string(i);
        p.name = "Person " + std::to_string(i);
        p.pictures.push_back(b64);
        st.people.push_back(std::move(p));
      }
      st.exportArchive = zlfake::BuildPeopleArchive(st);
      if (!keepPeople) st.people.clear();
      st.realArchive = false;
    }
    if (!dev.Start()) _exit(1);
    int port = dev.Port();
    if (write(toParent[1], &port, sizeof port) != static_cast<ssize_t>(sizeof port)) _exit(1);
    char ch;
    while (read(toChild[0], &ch, 1) > 0) {
    }
    dev.Stop();
    _exit(0);
  }
  close(toParent[1]);
  close(toChild[0]);
  if (read(toParent[0], &c.port, sizeof c.port) != static_cast<ssize_t>(sizeof c.port)) c.port = -1;
  close(toParent[0]);
  c.fd = toChild[1];
  return c.port > 0;
}

}  // namespace benchfake
