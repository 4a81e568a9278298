// The graph library's text, date and list helpers on arbitrary texts and numbers: each answer
// keeps the property its helper promises.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "FuzzInput.h"
#include "kr/graph/ECCommon.h"

namespace {

// Plain char may be signed, and then bytes from 0x80 up would be negative and pass the comparison
// without the cast.
bool isAscii(const std::string& s) {
  return std::all_of(s.begin(), s.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

void checkTexts(const std::string& s, const std::string& w1, const std::string& w2, std::int32_t a,
                std::int32_t b) {
  FUZZ_CHECK(ECCommon::sClearSpaceOfS(s).size() ==
             s.size() - static_cast<std::size_t>(std::count(s.begin(), s.end(), ' ')));
  // Checks that what is left is a tail of the text without a leading space.
  const std::string front = ECCommon::sClearFrontSpaceOfS(s);
  FUZZ_CHECK((front.empty() || front[0] != ' ') && s.ends_with(front));
  FUZZ_CHECK(ECCommon::sClearNOfS(s).find('\n') == std::string::npos);
  FUZZ_CHECK(ECCommon::sAddEnterOfS(s) == s + "\r\n");

  const std::string between = ECCommon::sBetweenW1(w1, w2, s);
  // The answer includes the closing word w2; "nil" is the text that stands for no match.
  FUZZ_CHECK(between == "nil" || between.ends_with(w2));

  // Callers pad to a column width; a width of billions is not a text helper's concern.
  const std::int32_t width = a % 1000;
  // The remainder keeps the sign of a, so widths run from -999 to 999 and negative ones are tried
  // too. That is why the padding must stay below 1000.
  const std::string padded = ECCommon::sFillBlankOfS(s, width);
  FUZZ_CHECK(padded.starts_with(s) && (padded == s || padded.size() - s.size() < 1000u));

  for (const auto& piece : ECCommon::saSplitMultiSpaceOfS(s)) {
    FUZZ_CHECK(!piece.empty() && piece.find("   ") == std::string::npos);
  }
  FUZZ_CHECK(ECCommon::sReplace(w1, w1, s) == s);
  FUZZ_CHECK(ECCommon::sStartIndex(-1, -1, s) == "nil");
  FUZZ_CHECK(ECCommon::sStartIndex(0, -1, s) == s);
  // Here a and b are arbitrary, so negative and reversed positions are tried as well.
  const std::string part = ECCommon::sStartIndex(a, b, s);
  FUZZ_CHECK(part == "nil" || part.size() <= s.size());

  FUZZ_CHECK(ECCommon::sOfI(a) == std::to_string(a));
  // Only 1 counts as true: 2 and -1 must give "false".
  FUZZ_CHECK(ECCommon::sOfBool(a) == (a == 1 ? "true" : "false"));
  const std::string grouped = ECCommon::sSplitByThousandOfS(s);
  // Limited to digits because a comma already in the text would be removed along with the inserted
  // ones.
  if (!s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    FUZZ_CHECK(ECCommon::sReplace(",", "", grouped) == s);
  }
  // The length formula needs one byte per character, which holds for ASCII. Other texts are only
  // run through the helpers, with no check on the answer.
  if (isAscii(s)) {
    FUZZ_CHECK(ECCommon::sReverseOfS(ECCommon::sReverseOfS(s)) == s);
    // Nine characters with b = 3 take 8 / 3 = 2 separators, ten take 3; four with b = 1 take 3 - 1
    // = 2. Without the n > 1 test, short texts would give a negative count, which the cast below
    // turns into a huge one.
    const auto n = static_cast<std::int64_t>(s.size());
    // After every step-th character, except after the first and the last.
    const std::int64_t inserted = b > 0 && n > 1 ? (n - 1) / b - (b == 1 ? 1 : 0) : 0;
    FUZZ_CHECK(ECCommon::sAddSeparate(w1, b, s).size() ==
               s.size() + static_cast<std::size_t>(inserted) * w1.size());
  } else {
    ECCommon::sReverseOfS(s);
    ECCommon::sAddSeparate(w1, b, s);
  }
  ECCommon::sWordMiddleToAllNumberOfS(s, w1);
  ECCommon::sAllNumberToWordMiddleOfS(s, w1);
  // A text that is not converted must come back unchanged; one that is must survive the way back.
  FUZZ_CHECK(ECCommon::sNumberToMonthOfS(ECCommon::sMonthToNumberOfS(s)) == s ||
             ECCommon::sMonthToNumberOfS(s) == s);
}

void checkDates(const std::string& text, const std::string& format, std::int32_t seconds) {
  // No round trip is demanded, as an arbitrary format may leave out parts of the date.
  if (const auto date = ECCommon::dOfS(text, format)) ECCommon::sOfD(*date, format);
  ECCommon::sOfD(ECDate{static_cast<double>(seconds)}, format);
  ECCommon::dRemoveTimeOfD(ECDate{static_cast<double>(seconds)});
  // At GMT the zone's offset is nothing: a text that reads comes back in its written form
  // ("7" may come back as "07"), which reads back as itself.
  if (const auto moved = ECCommon::sTimeByZoneOfS(text, ECTimeZone::fixed(0))) {
    // An empty second answer compares unequal, so it fails the check too.
    FUZZ_CHECK(ECCommon::sTimeByZoneOfS(*moved, ECTimeZone::fixed(0)) == *moved);
  }
  // The remainder keeps the offset strictly within 18 hours either side of GMT.
  ECCommon::sTimeByZoneOfS(text, ECTimeZone::fixed(seconds % (18 * 3600)));
}

// The lists come by value because the helpers sort them in place; the expected results are
// therefore copied out before those calls.
void checkLists(std::vector<std::string> texts, std::vector<std::int32_t> values) {
  auto sortedTexts = texts;
  std::sort(sortedTexts.begin(), sortedTexts.end());
  ECCommon::vStringCompareOfA(texts);
  FUZZ_CHECK(texts == sortedTexts);

  const std::int32_t max =
      values.empty() ? INT32_MIN : *std::max_element(values.begin(), values.end());
  FUZZ_CHECK(ECCommon::getMAXValueFrom(values) == max);
  auto sorted = values;
  std::sort(sorted.begin(), sorted.end());
  auto distinct = sorted;
  distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
  // For {3, 1, 3} the answer is {1, 3}, while the argument itself is left sorted as {1, 3, 3}.
  FUZZ_CHECK(ECCommon::arrDistinct(values) == distinct);
  FUZZ_CHECK(values == sorted);
}

}  // namespace

// The order of these reads decides which bytes become which argument, so changing it gives saved
// inputs another meaning. The text w1 serves again as the date format.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput input(data, size);
  const std::string s = input.text();
  const std::string w1 = input.text();
  const std::string w2 = input.text();
  const std::int32_t a = input.number();
  const std::int32_t b = input.number();
  checkTexts(s, w1, w2, a, b);
  checkDates(s, w1, a);
  std::vector<std::int32_t> values;
  // The list grows with the input, up to 64 values: 10 bytes give 3, and an empty input gives the
  // empty list.
  for (int i = 0; i < 64 && values.size() * 4 < size; ++i) values.push_back(input.number());
  checkLists({s, w1, w2}, values);
  return 0;
}
