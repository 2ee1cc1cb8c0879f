// Runs varnolix-cli on a pseudo-terminal, as a user at a terminal runs it, and
// captures what it shows there.
#pragma once

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace varnolix::test {

struct TPtyRun {
  int WaitStatus = 0;  // as waitpid gives it
  std::string Screen;  // every byte the tool wrote to the terminal
};

// Starts the tool with Args on a terminal of Columns columns. OnOutput sees the
// screen so far after every read and may return bytes to type (such as "\x03",
// Ctrl-C); it is called until it has typed once.
inline TPtyRun RunOnPty(const std::vector<std::string>& Args, unsigned short Columns = 80,
                        std::function<std::string(const std::string&)> OnOutput = nullptr) {
  struct winsize ws {};
  ws.ws_col = Columns;
  ws.ws_row = 24;
  int master = -1;
  const pid_t pid = ::forkpty(&master, nullptr, nullptr, &ws);
  if (pid == 0) {
    std::vector<std::string> argv = {VARNOLIX_CLI};
    argv.insert(argv.end(), Args.begin(), Args.end());
    std::vector<char*> raw;
    for (std::string& a : argv) raw.push_back(a.data());
    raw.push_back(nullptr);
    ::execv(raw[0], raw.data());
    ::_exit(127);
  }
  TPtyRun run;
  if (pid < 0) return run;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  bool typed = false;
  char buf[65536];
  while (std::chrono::steady_clock::now() < deadline) {
    struct pollfd p {master, POLLIN, 0};
    if (::poll(&p, 1, 100) <= 0) continue;
    const ssize_t n = ::read(master, buf, sizeof buf);
    if (n <= 0) break;  // EIO: the tool has closed the terminal
    run.Screen.append(buf, static_cast<std::size_t>(n));
    if (OnOutput && !typed) {
      const std::string keys = OnOutput(run.Screen);
      if (!keys.empty()) {
        typed = true;
        if (::write(master, keys.data(), keys.size()) < 0) break;
      }
    }
  }
  if (std::chrono::steady_clock::now() >= deadline) ::kill(pid, SIGKILL);
  ::waitpid(pid, &run.WaitStatus, 0);
  ::close(master);
  return run;
}

}  // namespace varnolix::test
