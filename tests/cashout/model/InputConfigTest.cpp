// Dial prefixes and account format rules.
#include <gtest/gtest.h>

#include "ModelFixture.h"
#include "cashout/SRedeemInputConfig.h"

namespace {

using namespace SRedeem;
using currency::PayApp;

// Adds nothing to the base, but the tests need its open preferences and currency reset for
// UseCountry.
class InputConfigTest : public test::ModelTest {};

// The first and last entries fix the table's order: BR is present yet MY comes first, so the
// entries are not sorted by code.
TEST_F(InputConfigTest, DialPrefixes) {
  const auto& table = SRedeemInputConfig::instance().telPrefixNumbers;
  ASSERT_EQ(table.size(), 16u);
  EXPECT_EQ(table.begin()->first, "MY");
  EXPECT_EQ(table.rbegin()->first, "RU");
  // The lookup wants the exact key: lower-case br finds nothing, and Chile is listed under CHL, so
  // CL gives an empty prefix.
  const std::pair<const char*, const char*> cases[] = {{"BR", "+55"}, {"MA", "+212"}, {"RU", "+7"}, {"CHL", "+56"},
                                                       {"CL", ""},    {"br", ""},     {"US", ""},   {"", ""}};
  for (auto [code, want] : cases) EXPECT_EQ(SRedeemInputConfig::GetPrefixNumber(code), want) << code;

  // Through the current currency the case of the country no longer matters, as br now yields +55.
  // CL still has no prefix.
  const std::pair<const char*, const char*> current[] = {{"BR", "+55"}, {"br", "+55"}, {"CL", ""}, {"ID", "+62"}};
  for (auto [country, want] : current) {
    UseCountry(country);
    EXPECT_EQ(SRedeemInputConfig::currentPrefixNumber(), want) << country;
  }
}

// The app's InputType picks the rule. TEL takes ASCII digits and dashes, with no plus sign or
// space; EMAIL must match from the first to the last character; ACCOUNT takes any text that is not
// empty. Without an app nothing is accepted, not even plain digits.
TEST_F(InputConfigTest, AccountFormat) {
  struct Case {
    const char* text;
    PayApp* app;
    bool want;
  };
  PayApp* dana = PayApp::DANA.get();        // TEL
  PayApp* pagbank = PayApp::PAGBANK.get();  // EMAIL
  PayApp* paypal = PayApp::PayPal.get();    // ACCOUNT
  const Case cases[] = {
      {"0812-3456", dana, true},
      {"08123456", dana, true},
      {"0812 3456", dana, false},
      {"+62812", dana, false},
      {"\xD9\xA1\xD9\xA2", dana, false},  // Arabic-Indic digits are not telephone digits
      {"0812-3456", pagbank, false},
      {"name@example.com", pagbank, true},
      {"first.last+tag@mail.example.co", pagbank, true},
      {"jo_ao@example.com", pagbank, true},
      {"jo\xC3\xA3o@exemplo.com.br", pagbank, true},  // Unicode letters are word characters
      {"\xE7\x94\xA8\xE6\x88\xB7@\xE4\xBE\x8B\xE5\xAD\x90.\xE4\xB8\xAD\xE5\x9B\xBD", pagbank, true},
      {"name@example", pagbank, false},
      {"name@@example.com", pagbank, false},
      {"name.@example.com", pagbank, false},
      {"name@example.com\n", pagbank, false},  // no trailing line break
      {" name@example.com", pagbank, false},
      {"na\xFFme@example.com", pagbank, false},  // not UTF-8
      {"anything at all", paypal, true},
      {"x", paypal, true},
      {"", paypal, false},
      {"", dana, false},
      {"", pagbank, false},
      {"0812", nullptr, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SRedeemInputConfig::VerifyTextFormat(c.text, c.app), c.want)
        << c.text << " for " << (c.app ? c.app->Name : "no app");
  // Every telephone wallet of the catalogue takes digits and dashes.
  for (const auto& app : PayApp::All()) {
    // The braces keep this if apart from the if/else that EXPECT_TRUE expands to.
    if (app->InputType == PayApp::TEL) { EXPECT_TRUE(SRedeemInputConfig::VerifyTextFormat("12-34", app)) << app->Name; }
  }
}

// These helpers work on ASCII digits: the two bytes of an Arabic-Indic digit count as none.
// GetDigitString drops everything else and keeps the order.
TEST_F(InputConfigTest, DigitHelpers) {
  EXPECT_EQ(SRedeemInputConfig::GetDigitString("+62 812-34a5"), "62812345");
  EXPECT_EQ(SRedeemInputConfig::GetDigitString(""), "");
  EXPECT_EQ(SRedeemInputConfig::GetDigitCount("123.456.789-09"), 11);
  EXPECT_EQ(SRedeemInputConfig::GetDigitCount("\xD9\xA1"), 0);
  EXPECT_TRUE(SRedeemInputConfig::IsFullDigitStr("0123456789"));
  // Empty text passes because no character breaks the rule, so a caller that needs at least one
  // digit must check the length itself.
  EXPECT_TRUE(SRedeemInputConfig::IsFullDigitStr(""));
  EXPECT_FALSE(SRedeemInputConfig::IsFullDigitStr("12-3"));

  // A digit is fine even for an app that is not a telephone wallet, but a dash needs a TEL app. A
  // null app refuses the dash instead of being dereferenced.
  EXPECT_TRUE(SRedeemInputConfig::IsValidTelChar('7', PayApp::PayPal));
  EXPECT_TRUE(SRedeemInputConfig::IsValidTelChar('-', PayApp::DANA));
  EXPECT_FALSE(SRedeemInputConfig::IsValidTelChar('-', PayApp::PayPal));
  EXPECT_FALSE(SRedeemInputConfig::IsValidTelChar('-', PayApp::PAGBANK));
  EXPECT_FALSE(SRedeemInputConfig::IsValidTelChar('-', nullptr));
  EXPECT_FALSE(SRedeemInputConfig::IsValidTelChar(' ', PayApp::DANA));
}

// The text needs exactly eleven digits, with dots and dashes as the only other characters. Ten or
// twelve digits fail, and so does a space, slash or letter even when enough digits are present.
TEST_F(InputConfigTest, CpfShape) {
  const std::pair<const char*, bool> cases[] = {
      {"123.456.789-09", true},  {"12345678909", true},     {"1234567890", false}, {"123456789012", false},
      {"123 456 789 09", false}, {"123.456.789/09", false}, {"", false},           {"...-", false},
      {"123.456.789-0a", false},
  };
  for (auto [text, want] : cases) EXPECT_EQ(SRedeemInputConfig::IsValidCPF(text), want) << text;
}

}  // namespace
