/*
 * Runs shell commands through popen and hands back their output, with a one-time probe that lets a
 * test stop early without openssl.
 */
#pragma once
// Runs the openssl command line for cross-checks (installed by make test).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace test {

struct CommandResult {
  int code = -1;
  std::string out;
};

inline CommandResult RunCommand(const std::string& command) {
  CommandResult r;
  FILE* p = popen((command + " 2>/dev/null").c_str(), "r");
  if (p == nullptr) return r;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  // This is a wait status, not the bare exit code: 0 still means success, but on Linux exit 1
  // reads as 256.
  r.code = pclose(p);
  return r;
}

inline bool HaveOpensslCli() {
  static const bool ok = RunCommand("openssl version").code == 0;
  return ok;
}

inline std::string Quote(const std::string& s) { return "'" + s + "'"; }

}  // namespace test

#define REQUIRE_OPENSSL_CLI() ASSERT_TRUE(test::HaveOpensslCli()) << "the openssl command line is not installed"
