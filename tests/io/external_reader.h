// Runs a reader we did not write (ogrinfo, python3 with ezdxf or an XML
// parser) on a file and captures what it prints.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace varnolix::test {

struct TReaderRun {
  int Status = -1;
  std::string Output;  // standard output and standard error together
};

inline TReaderRun RunReader(const std::string& Command) {
  TReaderRun r;
  std::FILE* pipe = ::popen((Command + " 2>&1").c_str(), "r");
  if (!pipe) return r;
  char buf[4096];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) r.Output.append(buf, n);
  const int raw = ::pclose(pipe);
  r.Status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return r;
}

inline std::string Quote(const std::string& S) {
  std::string q = "'";
  for (char c : S) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// The Debian interpreter, which has ezdxf; VARNOLIX_PYTHON overrides it.
inline std::string PythonInterpreter() {
  const char* p = std::getenv("VARNOLIX_PYTHON");
  return p && *p ? p : "/usr/bin/python3";
}

// Runs Script (python source) with the arguments Args (already quoted).
inline TReaderRun RunPython(const std::string& ScriptPath, const std::string& Script, const std::string& Args) {
  std::ofstream(ScriptPath) << Script;
  return RunReader(PythonInterpreter() + " " + Quote(ScriptPath) + " " + Args);
}

}  // namespace varnolix::test
