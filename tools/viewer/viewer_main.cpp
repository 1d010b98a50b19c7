// viewer.exe: the test viewer as a program for people. It waits for the
// device's Remote to connect, prints its hello block and saves the first
// frame it receives as a PNG.
//   viewer FILE.png [SECONDS]
#include <winsock2.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "test_viewer.h"

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) {
    fprintf(stderr, "tarvo: usage: ./tarvo viewer FILE.png [SECONDS]\n");
    return 2;
  }
  const DWORD waitMs = (argc > 2 ? static_cast<DWORD>(_wtoi(argv[2])) : 60) * 1000;
  char png[MAX_PATH] = {};
  WideCharToMultiByte(CP_ACP, 0, argv[1], -1, png, MAX_PATH - 1, nullptr, nullptr);
  viewer::CTestViewer viewer;
  if (!viewer.Listen(remote::kRemotePort, waitMs)) {
    fprintf(stderr, "tarvo: port %u is taken\n", remote::kRemotePort);
    return 1;
  }
  printf("tarvo: waiting for the device on %ls:%u\n", viewer::PeerAddress().c_str(), remote::kRemotePort);
  fflush(stdout);
  if (!viewer.Accept(waitMs) || !viewer.WaitForFrame(0, waitMs)) {
    fprintf(stderr, "tarvo: no device connected\n");
    return 1;
  }
  const remote::CHelloInfo& hello = viewer.Hello();
  printf("tarvo: %ux%u at %u bits, \"%s\", \"%s\", host \"%s\"\n", hello.width, hello.height, hello.depth,
         hello.platform.c_str(), hello.oem.c_str(), hello.host.c_str());
  if (!viewer.SavePng(png)) {
    fprintf(stderr, "tarvo: cannot write %s\n", png);
    return 1;
  }
  printf("tarvo: saved the screen to %s\n", png);
  return 0;
}
