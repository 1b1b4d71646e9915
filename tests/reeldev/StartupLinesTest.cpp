/*
 * Checks two parsers that read a server's log text. PortOf takes a line and the head it must
 * carry, and gives the port or -1. PaymentPublicKeyXml scans a whole log and gives the last
 * complete key, or an empty string.
 */
#include <gtest/gtest.h>

#include "app/reeldev/startup/StartupLines.h"

namespace {

TEST(StartupLines, PortOfTheLineWithItsHead) {
  EXPECT_EQ(reeldev::PortOf("reeldev: listening on http://127.0.0.1:8123", reeldev::kListeningLine), 8123);
  // The IPv6 host holds colons itself, so the port 9 cannot be found by stopping at the first
  // colon after the scheme.
  EXPECT_EQ(reeldev::PortOf("reeldev: listening on http://[::1]:9", reeldev::kListeningLine), 9);
  EXPECT_EQ(reeldev::PortOf("reeldev: tcp game server on 127.0.0.1:9100", reeldev::kTcpServerLine), 9100);
  // A valid port under another line's head still gives -1.
  EXPECT_EQ(reeldev::PortOf("reeldev: tcp game server on 127.0.0.1:9100", reeldev::kListeningLine), -1);
  EXPECT_EQ(reeldev::PortOf("", reeldev::kListeningLine), -1);
}

// The runner appends every run's log to one file: the key of the last run counts, and a line
// still being written does not.
TEST(StartupLines, LastWholePaymentKeyOfTheLog) {
  const std::string a = "<RSAKeyValue><Modulus>AA==</Modulus></RSAKeyValue>";
  const std::string b = "<RSAKeyValue><Modulus>BB==</Modulus></RSAKeyValue>";
  const std::string mark = std::string("reeldev->payment public key ") + reeldev::kPublicKeyMark;
  EXPECT_EQ(reeldev::PaymentPublicKeyXml(""), "");
  EXPECT_EQ(reeldev::PaymentPublicKeyXml("other\n" + mark + a + "\nmore\n"), a);
  EXPECT_EQ(reeldev::PaymentPublicKeyXml(mark + a + "\n" + mark + b + "\n"), b);
  EXPECT_EQ(reeldev::PaymentPublicKeyXml(mark + a + "\n" + mark + "<RSAKeyValue><Mod"), a);
  // The closing tag on the next line does not complete a key.
  EXPECT_EQ(reeldev::PaymentPublicKeyXml(mark + "<RSAKeyValue>\n</RSAKeyValue>\n"), "");
}

}  // namespace
