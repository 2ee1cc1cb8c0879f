// Runs varnolix-cli as a user would and captures what it prints.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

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

// Runs the tool with Args; Stdin, when given, is fed to its standard input.
inline TRun RunCli(const std::vector<std::string>& Args, const std::string* Stdin = nullptr) {
  static int serial = 0;
  const std::string base = testing::TempDir() + "cli_" + std::to_string(::getpid()) + "_" + std::to_string(serial++);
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
