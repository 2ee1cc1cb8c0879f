// Runs varnolix-cli and captures what it prints: RunCli calls the tool's
// library in this process, with standard input, output and error on files
// as a shell would give them; RunProgram starts the real program.
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/tool.h"

namespace varnolix::test {

struct TRun {
  int Status = -1;
  std::string Out;
  std::string Err;
};

inline std::string ShellQuote(const std::string& S) {
  std::string q = "'";
  for (char c : S) {
    if (c == '\'') q += "'\\''";
    else q += c;
  }
  return q + "'";
}

inline std::string ReadWhole(const std::string& Path) {
  std::ifstream f(Path, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

// The names of the files that stand for the standard streams of one run.
inline std::string RunFileBase() {
  static int serial = 0;
  return testing::TempDir() + "cli_" + std::to_string(::getpid()) + "_" + std::to_string(serial++);
}

// Starts the program with Args; Stdin, when given, is fed to its standard
// input.
inline TRun RunProgram(const std::vector<std::string>& Args, const std::string* Stdin = nullptr) {
  const std::string base = RunFileBase();
  std::string cmd = ShellQuote(VARNOLIX_CLI);
  for (const std::string& a : Args) cmd += " " + ShellQuote(a);
  if (Stdin) {
    std::ofstream(base + ".in", std::ios::binary) << *Stdin;
    cmd += " < " + ShellQuote(base + ".in");
  } else {
    cmd += " < /dev/null";
  }
  cmd += " > " + ShellQuote(base + ".out") + " 2> " + ShellQuote(base + ".err");
  TRun r;
  const int raw = std::system(cmd.c_str());
  r.Status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.Out = ReadWhole(base + ".out");
  r.Err = ReadWhole(base + ".err");
  return r;
}

// Runs the tool with Args in this process, as RunProgram does: file
// descriptors 0, 1 and 2 are the input file (or /dev/null) and two fresh
// files for the time of the run.
inline TRun RunCli(const std::vector<std::string>& Args, const std::string* Stdin = nullptr) {
  static const bool prepared = (varnolix::cli::PrepareProcess(), true);
  (void)prepared;
  const std::string base = RunFileBase();
  if (Stdin) std::ofstream(base + ".in", std::ios::binary) << *Stdin;
  std::fflush(stdout);
  std::fflush(stderr);
  const int saved[3] = {::dup(0), ::dup(1), ::dup(2)};
  const int files[3] = {::open(Stdin ? (base + ".in").c_str() : "/dev/null", O_RDONLY | O_CLOEXEC),
                        ::open((base + ".out").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644),
                        ::open((base + ".err").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644)};
  TRun r;
  if (saved[0] < 0 || saved[1] < 0 || saved[2] < 0 || files[0] < 0 || files[1] < 0 || files[2] < 0) {
    ADD_FAILURE() << "cannot redirect the standard streams for " << base;
    return r;
  }
  for (int fd = 0; fd < 3; ++fd) {
    ::dup2(files[fd], fd);
    ::close(files[fd]);
  }
  std::clearerr(stdin);
  r.Status = varnolix::cli::RunTool(Args);
  std::fflush(stdout);
  std::fflush(stderr);
  for (int fd = 0; fd < 3; ++fd) {
    ::dup2(saved[fd], fd);
    ::close(saved[fd]);
  }
  std::clearerr(stdin);
  std::clearerr(stdout);
  std::clearerr(stderr);
  r.Out = ReadWhole(base + ".out");
  r.Err = ReadWhole(base + ".err");
  return r;
}

inline std::vector<std::string> Lines(const std::string& Text) {
  std::vector<std::string> lines;
  std::istringstream in(Text);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

// The first field of every line after the header.
inline std::vector<std::string> FirstColumn(const std::string& Csv) {
  std::vector<std::string> v;
  const auto lines = Lines(Csv);
  for (std::size_t i = 1; i < lines.size(); ++i) v.push_back(lines[i].substr(0, lines[i].find(',')));
  return v;
}

inline std::vector<std::string> Fields(const std::string& Line) {
  std::vector<std::string> f;
  std::istringstream in(Line);
  for (std::string x; std::getline(in, x, ',');) f.push_back(x);
  return f;
}

}  // namespace varnolix::test
