/*
 * Turns a session into an HTML page, built as one string and then written in a single atomic step.
 * writeReport picks the language from the session_start entry and sets up one Words for the texts
 * and one ReportMedia for the files; pageHtml then joins header, plot, timeline and pictures. The
 * media are copied as a side effect of building the markup, and the shared ReportMedia lets the
 * timeline and the pictures section name the same file with a single copy. Texts stay plain until
 * they are put into markup, where they pass through escaped().
 */
#include "journal/JournalReport.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "journal/ReportMedia.h"
#include "platform/system/Bundle.h"
#include "platform/system/FileWriting.h"
#include "platform/system/Format.h"

namespace journal {
namespace {

// The report's texts, in the session's language.
class Words {
 public:
  // An empty language, as when the journal has no session_start, asks for the English texts.
  explicit Words(const std::string& language)
      : bundle_(platform::Bundle::defaultResourceDir(), language.empty() ? "en" : language) {}
  std::string text(const std::string& key) const { return bundle_.localizedText(key); }
  std::string format(const std::string& key,
                     std::initializer_list<platform::FormatArg> args) const {
    return platform::format(text(key), args);
  }
  // A number of `fields`, with `places` decimals in the language's way; "?" when missing.
  std::string number(const nlohmann::json& fields, const char* key, int places) const {
    auto it = fields.find(key);
    if (it == fields.end() || !it->is_number()) return "?";
    return bundle_.localizedDecimal(it->get<double>(), places);
  }
  const std::string& language() const { return bundle_.language(); }

 private:
  platform::Bundle bundle_;
};

// Works byte by byte: the bytes of a non-ASCII letter in UTF-8 match no case and pass unchanged.
// Results also go into attributes, which must be written with double quotes, since a single quote
// is left as it is.
std::string escaped(const std::string& text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// 0:07, 12:40, 1:02:09.
std::string clockOf(double t) {
  // Clamped before rounding, as lround has no defined result for a value outside long; 1e9 fits
  // even a 32-bit long. A negative time shows as 0:00, and 59.6 rounds to 60 and shows as 1:00.
  const long seconds = std::lround(std::clamp(t, 0.0, 1e9));
  if (seconds >= 3600)
    return platform::format("%d:%02d:%02d", {seconds / 3600, seconds / 60 % 60, seconds % 60});
  return platform::format("%d:%02d", {seconds / 60, seconds % 60});
}

// The greatest time, not the last entry's: a word is written once its sound is known but keeps the
// time it appeared, so lines can be out of time order. Infinite and NaN times are passed over;
// without entries the answer is 0.
double durationOf(const Session& session) {
  double last = 0;
  for (const auto& entry : session.entries)
    if (std::isfinite(entry.t)) last = std::max(last, entry.t);
  return last;
}

// The plot's drawing area, in the SVG's own units.
struct PlotArea {
  double left = 36, right = 632, top = 8, bottom = 150;
  // Must be above zero, as x() divides by it; plotSvg passes at least 1.
  double duration;
  // With a duration of 120, t = 30 gives 36 + 596 * 0.25 = 185. Times outside the session stick to
  // the edges.
  double x(double t) const { return left + (right - left) * std::clamp(t / duration, 0.0, 1.0); }
  // SVG's y grows downwards, so level 1 lies at 8, level 0 at 150 and level 0.5 at 79.
  double y(double level) const { return bottom - (bottom - top) * std::clamp(level, 0.0, 1.0); }
};

// When a ghost was in sight: from a ghost_seen of a ghost to the next without one, to the
// ghost's leaving or to the end.
std::vector<std::pair<double, double>> sightings(const Session& session, double end) {
  std::vector<std::pair<double, double>> spans;
  bool inSight = false;
  double since = 0;
  for (const auto& entry : session.entries) {
    const bool seen =
        entry.event == "ghost_seen" && entry.fields.contains("id") && !entry.fields["id"].is_null();
    const bool lost = entry.event == "ghost_left" || entry.event == "session_end" ||
                      (entry.event == "ghost_seen" && !seen);
    // A further ghost_seen while a span is open keeps the first time: seen at 10 and 12, then an
    // id of null at 20, gives the one span 10 to 20.
    if (seen && !inSight) {
      inSight = true;
      since = entry.t;
    } else if (lost && inSight) {
      inSight = false;
      spans.emplace_back(since, entry.t);
    }
  }
  // Still in sight when the entries stop, as in a killed session: the span runs to the end.
  if (inSight) spans.emplace_back(since, end);
  return spans;
}

// The EMF levels as a line, each of at most kPlotColumns columns at its peak.
std::string emfPoints(const Session& session, const PlotArea& area) {
  constexpr int kPlotColumns = 596;
  // -1 marks a column without a sample, since 0 is a level that has to be drawn.
  std::vector<double> peaks(kPlotColumns, -1);
  for (const auto& entry : session.entries) {
    auto level = entry.fields.find("level");
    if (entry.event != "emf" || level == entry.fields.end() || !level->is_number()) continue;
    // The time becomes a column from 0 to 595, cut to a whole number: with a duration of 1190 a
    // column covers 2 seconds, and t = 5 gives 2.5, so column 2. The clamp keeps the index inside
    // peaks for times below 0 or past the end.
    const auto column = static_cast<std::size_t>(
        std::clamp(entry.t / area.duration * (kPlotColumns - 1), 0.0, kPlotColumns - 1.0));
    // The peak, not the last sample, so a brief spike survives in a long session.
    peaks[column] = std::max(peaks[column], level->get<double>());
  }
  std::string points;
  for (int column = 0; column < kPlotColumns; ++column) {
    // Left out rather than drawn at 0: the polyline runs straight from one sampled column to the
    // next.
    if (peaks[column] < 0) continue;
    points += platform::format("%0.1f,%0.1f ", {area.x(area.duration * column / (kPlotColumns - 1)),
                                                area.y(peaks[column])});
  }
  return points;
}

std::string plotSvg(const Session& session, const Words& words, double duration) {
  // A session without entries has a duration of 0; the floor of 1 second keeps the divisions by it
  // defined.
  const PlotArea area{.duration = std::max(duration, 1.0)};
  std::string svg = platform::format(
      "<svg class=\"plot\" viewBox=\"0 0 640 176\" role=\"img\" aria-label=\"%s\">\n"
      "<title>%s</title>\n",
      {escaped(words.text("report_plot")), escaped(words.text("report_plot"))});
  // Sightings come first because SVG paints in document order: the axis and the EMF line lie on
  // top of them.
  for (const auto& [from, to] : sightings(session, duration)) {
    // At least 1 unit wide, so that a glimpse stays visible: 3 seconds of an hour are 596 * 3 /
    // 3600, about 0.5.
    svg += platform::format(
        "<rect class=\"seen\" x=\"%0.1f\" y=\"%0.1f\" width=\"%0.1f\" height=\"%0.1f\"/>\n",
        {area.x(from), area.top, std::max(1.0, area.x(to) - area.x(from)), area.bottom - area.top});
  }
  svg += platform::format(
      "<line class=\"axis\" x1=\"%0.1f\" y1=\"%0.1f\" x2=\"%0.1f\" y2=\"%0.1f\"/>\n"
      "<polyline class=\"emf\" points=\"%s\"/>\n",
      {area.left, area.bottom, area.right, area.bottom, emfPoints(session, area)});
  svg += platform::format(
      "<text x=\"2\" y=\"%0.1f\">1</text><text x=\"2\" y=\"%0.1f\">0</text>\n"
      "<text x=\"%0.1f\" y=\"170\">0:00</text>"
      "<text x=\"%0.1f\" y=\"170\" text-anchor=\"end\">%s</text>\n",
      {area.top + 10, area.bottom, area.left, area.right, clockOf(duration)});
  return svg + "</svg>\n";
}

// What an entry says, in words; nothing for the entries the timeline leaves to the plot.
std::optional<std::string> describe(const Entry& entry, const Words& words) {
  // The words are returned plain; timelineHtml escapes them. An event without a case here, such as
  // emf, falls through to the empty answer and gets no line in the timeline.
  const auto& f = entry.fields;
  const std::string& e = entry.event;
  if (e == "session_start") return words.text("report_session_start");
  if (e == "session_end") return words.text("report_session_end");
  if (e == "ghost_appeared")
    return words.format("report_ghost_appeared",
                        {words.text(textField(f, "typeKey")), words.number(f, "age", 0),
                         words.number(f, "frequency", 4)});
  if (e == "ghost_seen")
    return words.text(f.contains("id") && !f["id"].is_null() ? "report_ghost_seen"
                                                             : "report_ghost_unseen");
  if (e == "ghost_left") return words.text("report_ghost_left");
  if (e == "word") return words.format("report_word", {textField(f, "text")});
  if (e == "picture") return words.text("report_picture");
  if (e == "question")
    return words.text(f.contains("sound") ? "report_question" : "report_question_unkept");
  if (e == "answer")
    return words.format("report_answer", {textField(f, "text"), textField(f, "percent")});
  if (e == "recording")
    return words.text(textField(f, "state") == "start" ? "report_recording_start"
                                                       : "report_recording_stop");
  return std::nullopt;
}

// An entry's sound player or thumbnail, when it has one the report could copy.
std::string mediaOf(const Entry& entry, const Words& words, ReportMedia& media) {
  // Tried whatever the event, so words and questions share this path. The address needs no
  // escaping, as link() percent-encodes it.
  if (auto sound = media.link(textField(entry.fields, "sound"))) {
    return platform::format("<audio controls preload=\"none\" src=\"%s\">%s</audio>",
                            {*sound, escaped(words.text("report_no_audio"))});
  }
  if (entry.event != "picture") return "";
  const auto picture = media.link(textField(entry.fields, "file"));
  const auto thumbnail = media.link(textField(entry.fields, "thumbnail"));
  if (!thumbnail && !picture) return "";
  return platform::format("<a href=\"%s\"><img class=\"thumb\" src=\"%s\" alt=\"%s\"></a>",
                          {picture.value_or(*thumbnail), thumbnail.value_or(*picture),
                           escaped(words.text("report_picture"))});
}

// Entries keep the journal's order. The words are escaped here, while mediaOf returns finished
// markup that must not be escaped again.
std::string timelineHtml(const Session& session, const Words& words, ReportMedia& media) {
  std::string items;
  for (const auto& entry : session.entries) {
    const auto what = describe(entry, words);
    if (!what) continue;
    items += platform::format("<li><time>%s</time> <span class=\"what\">%s</span> %s</li>\n",
                              {clockOf(entry.t), escaped(*what), mediaOf(entry, words, media)});
  }
  return "<ol class=\"timeline\">\n" + items + "</ol>\n";
}

std::string picturesHtml(const Session& session, const Words& words, ReportMedia& media) {
  std::string figures;
  for (const auto& entry : session.entries) {
    if (entry.event != "picture") continue;
    // A file the timeline has linked already gets the remembered answer. A picture that could not
    // be copied has no figure, though its line stays in the timeline.
    const auto picture = media.link(textField(entry.fields, "file"));
    if (!picture) continue;
    figures += platform::format(
        "<figure><img src=\"%s\" alt=\"%s\"><figcaption>%s</figcaption></figure>\n",
        {*picture, escaped(words.text("report_picture")), clockOf(entry.t)});
  }
  if (figures.empty()) return "";
  return "<section>\n<h2>" + escaped(words.text("report_pictures")) + "</h2>\n" + figures +
         "</section>\n";
}

// The class names must match those written by the functions around it. The text is passed to
// format as an argument, so the % of 100% is not read as a placeholder.
constexpr const char* kStyle =
    "body{margin:0;background:#0d1210;color:#d8eede;font:1rem/1.5 sans-serif}"
    "main{max-width:46rem;margin:auto;padding:1rem}"
    "h1{font-size:1.4rem;color:#7fe0a0}h2{font-size:1.1rem;color:#7fe0a0}"
    ".plot{width:100%;height:auto;background:#16201b}"
    ".plot .seen{fill:#2f6a45}.plot .emf{fill:none;stroke:#ffb347;stroke-width:1.5}"
    ".plot .axis{stroke:#6a8a76}.plot text{fill:#9fbfaa;font-size:12px}"
    ".legend .seen{color:#5fc585}.legend .emf{color:#ffb347}"
    ".timeline{list-style:none;padding:0}.timeline li{padding:.4rem 0;"
    "border-bottom:1px solid #22302a}"
    "time{font-variant-numeric:tabular-nums;color:#9fbfaa;margin-right:.5rem}"
    "audio{display:block;width:100%;margin-top:.3rem}"
    ".thumb{display:block;max-width:160px;margin-top:.3rem}"
    "figure{margin:1rem 0}figure img{max-width:100%;height:auto}";

// 2027-01-05T05:12:33Z as people read it: 2027-01-05 05:12 UTC.
std::string readableDate(std::string date) {
  // The shape isoDateUtc writes: 20 characters, a T at 10 and a Z at 19. Anything else, an empty
  // date too, is shown as it stands.
  if (date.size() != 20 || date[10] != 'T' || date[19] != 'Z') return date;
  return date.substr(0, 10) + " " + date.substr(11, 5) + " UTC";
}

std::string pageHtml(const Session& session, const Words& words, ReportMedia& media) {
  const double duration = durationOf(session);
  const Entry* start = sessionStart(session);
  const std::string date = start ? textField(start->fields, "date") : "";
  const std::string title = words.format("report_title", {readableDate(date)});
  std::string page = platform::format(
      "<!DOCTYPE html>\n<html lang=\"%s\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
      "<title>%s</title>\n<style>%s</style>\n</head>\n<body>\n<main>\n<h1>%s</h1>\n",
      {escaped(words.language()), escaped(title), kStyle, escaped(title)});
  page += "<p>" + escaped(words.format("report_duration", {clockOf(duration)})) + "</p>\n";
  // Shown for a killed session and for one still going alike, as the journal cannot tell them
  // apart.
  if (!session.ended) page += "<p>" + escaped(words.text("report_unended")) + "</p>\n";
  page += "<section>\n<h2>" + escaped(words.text("report_plot")) + "</h2>\n" +
          plotSvg(session, words, duration) + "<p class=\"legend\"><span class=\"emf\">" +
          escaped(words.text("report_plot_emf")) + "</span> · <span class=\"seen\">" +
          escaped(words.text("report_plot_seen")) + "</span></p>\n</section>\n";
  page += "<section>\n<h2>" + escaped(words.text("report_timeline")) + "</h2>\n" +
          timelineHtml(session, words, media) + "</section>\n";
  page += picturesHtml(session, words, media);
  return page + "</main>\n</body>\n</html>\n";
}

}  // namespace

platform::Problem writeReport(const Session& session, const std::filesystem::path& file) {
  const Entry* start = sessionStart(session);
  const Words words(start ? textField(start->fields, "language") : "");
  std::error_code ec;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  ReportMedia media(session.folder, file);
  // The argument is evaluated first, so the media are copied before the page that links them
  // appears.
  const auto written = platform::writeFileAtomically(file, pageHtml(session, words, media));
  if (!written) return platform::Problem(written.error);
  return platform::Problem::none();
}

}  // namespace journal
