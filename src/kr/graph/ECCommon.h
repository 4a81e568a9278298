#pragma once

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "kr/graph/ECDate.h"
#include "kr/graph/ECTimeZone.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/View.h"

// The graph library's stateless helpers: texts, dates, archives, small views and sorting.
// Helpers that find nothing to answer give the text "nil". Character-by-character helpers
// count UTF-8 characters, so they never split one. Dates are read and written in the
// device's time zone unless a zone is given.
class ECCommon {
 public:
  ECCommon() = delete;

  // Texts.
  static std::string sClearSpaceOfS(const std::string& s);
  static std::string sClearFrontSpaceOfS(const std::string& s);
  static std::string sClearNOfS(const std::string& s);
  static std::string sAddEnterOfS(const std::string& s);
  // From the first w1 up to the first w2, with w2 appended; "nil" when either is missing or
  // w2 comes first.
  static std::string sBetweenW1(const std::string& w1, const std::string& w2, const std::string& s);
  static std::string sFillBlankOfS(const std::string& s, std::int32_t length);
  // The pieces that a run of three spaces or more follows; shorter runs stay in a piece.
  static std::vector<std::string> saSplitMultiSpaceOfS(const std::string& s);
  // Every `target` in `s` replaced; an empty target changes nothing.
  static std::string sReplace(const std::string& target, const std::string& replacement,
                              const std::string& s);
  // Characters start..end inclusive; end -1: to the end; start -1: the first `end`; both -1
  // (or any other negative index): "nil". Indices past the end are cut to the text.
  static std::string sStartIndex(std::int32_t start, std::int32_t end, const std::string& s);
  static std::string sAddQuotationMarkOfS(const std::string& s);
  static std::string sOfI(std::int32_t value);
  static std::string sSplitByThousandOfS(const std::string& s);
  static std::string sReverseOfS(const std::string& s);
  // The separator after every step-th character, but never after the first or the last.
  static std::string sAddSeparate(const std::string& separator, std::int32_t step,
                                  const std::string& s);
  // Ascending, by exchanging neighbours.
  static void vStringCompareOfA(std::vector<std::string>& texts);
  static std::string sOfBool(std::int32_t value);

  // Dates.
  static std::optional<ECDate> dOfS(const std::string& s, const std::string& format);
  // "yyyy-MM-dd HH:mm:ss" read in `zone`, moved forward by the zone's offset from GMT and
  // written back in `zone`; nothing when the text does not read.
  static std::optional<std::string> sTimeByZoneOfS(const std::string& s, ECTimeZone zone);
  static std::string sOfD(ECDate date, const std::string& format);
  // "day<sep>Mon<sep>year" -> "year-MM-day", and back; "nil" without three parts.
  static std::string sWordMiddleToAllNumberOfS(const std::string& s, const std::string& split);
  static std::string sAllNumberToWordMiddleOfS(const std::string& s, const std::string& split);
  // "Jan" <-> "01" ... "Dec" <-> "12", exactly; other texts come back unchanged.
  static std::string sMonthToNumberOfS(const std::string& s);
  static std::string sNumberToMonthOfS(const std::string& s);
  static std::string sGetNowDate();
  static std::string sGetNowTime();
  static std::string sGetNowDateAndTime();
  // Fixed lengths of 365 days, 30 days and one day: no calendar arithmetic.
  static ECDate dAddYearOfD(ECDate date, std::int32_t years);
  static ECDate dAddMonthOfD(ECDate date, std::int32_t months);
  static ECDate dAddDayOfD(ECDate date, std::int32_t days);
  // Midnight of the date's day in the device's time zone.
  static std::optional<ECDate> dRemoveTimeOfD(ECDate date);

  // Archives: a JSON document, written atomically, in the documents folder (ECDocuments).
  // The name is a plain file name; one that would leave the folder is refused.
  static bool bSaveToFileSerializable(const std::string& fileName, const nlohmann::json& object);
  static std::optional<nlohmann::json> objLoadFromFile(const std::string& fileName);

  // Views.
  static void vAlertWithTitle(std::optional<std::string> title, std::optional<std::string> message,
                              std::weak_ptr<platform::AlertViewDelegate> delegate,
                              std::optional<std::string> cancelButtonTitle,
                              std::optional<std::string> otherButtonTitle);
  // A black 320 x 480 view at the origin of `view`; the caller keeps it to remove it later.
  static std::shared_ptr<platform::View> vAddCoverViewTo(platform::View& view);
  static void vRemoveCoverViewFrom(platform::View& view,
                                   const std::shared_ptr<platform::View>& cover);

  // Integer lists.
  // Sorts `values` and answers one of each value.
  static std::vector<std::int32_t> arrDistinct(std::vector<std::int32_t>& values);
  // Top-down merge sort in place, ascending.
  static void vMergeSort(std::vector<std::int32_t>& values);
  static void vMerge_Sort(std::vector<std::int32_t>& values, std::size_t left, std::size_t right);
  static void vMerge(std::vector<std::int32_t>& values, std::size_t left, std::size_t center,
                     std::size_t right);
  // The largest value; -2147483648 for an empty list.
  static std::int32_t getMAXValueFrom(const std::vector<std::int32_t>& values);
};
