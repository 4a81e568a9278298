#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/system/Problem.h"

// What the command line asks for. parse() refuses unknown or malformed options with a message
// that names the problem.
struct LaunchOptions {
  bool help = false;
  bool version = false;
  bool headless = false;
  double seconds = 120;
  std::filesystem::path outDir;
  std::optional<unsigned> seed;
  double snapshotEvery = 1.0;
  std::string language;
  std::optional<double> startDate;  // seconds since 2001-01-01 UTC
  std::filesystem::path configDir;
  bool frameStats = false;
  std::filesystem::path scenarioFile;  // empty: the built-in demo
  // virtual, a device (/dev/video0) or a video file; empty: the virtual room headless, the
  // machine's first webcam (else the virtual room) in the window.
  std::string camera;
  std::optional<double> cameraFieldOfView;
  std::string microphone;           // empty: the scenario's; none; or a WAV file
  std::filesystem::path speechOut;  // where each utterance is written (default <out>/speech)
  bool listCameras = false;
  std::string sensors = "auto";  // one of kSensorChoices: what turns the window's device
  bool listSensors = false;
  bool overwrite = false;       // a headless run may replace an earlier run's files in --out
  std::filesystem::path video;  // headless: the movie of the run (.mp4, or a .webp preview)
  int videoWidth = 640;         // the movie's picture, the snapshots' size by default
  int videoHeight = 1136;
  bool record = false;                  // the window records from the start
  bool journal = false;                 // the window opens on the journal rather than the splash
  std::filesystem::path reportSession;  // a session folder to write the report of
  std::filesystem::path reportTo;       // the report's file
  bool listSessions = false;
  // Why a window, or a headless run, cannot take these options: the first option given that
  // only the other kind of run understands.
  std::optional<std::string> windowRefusal;
  std::optional<std::string> headlessRefusal;

  // Longest run and most frequent snapshots accepted: a day of virtual time, a frame's time.
  static constexpr double kMaxSeconds = 86400;
  static constexpr double kMinSnapshotEvery = 1.0 / 30;
  // The kernel's sensors, then Qt's, else the keys (auto); or one of them.
  static inline const std::vector<std::string> kSensorChoices{"auto", "iio", "qt", "keys"};

  struct Result;
  // The options of the table (OptionTable.h), --lang taking one of `languages`; without them,
  // one of the installed ones.
  [[nodiscard]] static Result parse(const std::vector<std::string>& args);
  [[nodiscard]] static Result parse(const std::vector<std::string>& args,
                                    const std::vector<std::string>& languages);
  // The text of --help: the options, then the keys in the window.
  static std::string usage();
  // The languages of the resources this program finds.
  static std::vector<std::string> installedLanguages();

  // The first input file named by an option that cannot be used (--scenario, --camera as a
  // video file, --mic), as a message naming the option. Output folders are checked when the
  // run makes them.
  platform::Problem inputProblem() const;
  // Whether --camera names a video file (not the virtual room, nothing or a device).
  bool cameraIsFile() const;
};

struct LaunchOptions::Result {
  std::optional<LaunchOptions> options;
  std::string error;
};

// "2026-12-13" or "2026-12-13T21:30:00" (UTC, an optional trailing Z) as seconds since
// 2001-01-01 UTC; nothing for any other text or a day the calendar does not have.
std::optional<double> parseIsoDate(const std::string& text);
