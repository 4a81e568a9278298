#pragma once

#include <filesystem>

#include "journal/JournalReader.h"
#include "platform/system/Problem.h"

namespace journal {

// Writes `session` as one HTML page to `file`, for a browser or a phone: what the session
// started with, a plot of the EMF level and of the ghost in sight along it (inline SVG), the
// timeline with a player for every word and question kept and a thumbnail of every picture,
// and the pictures. Its sounds and pictures are copied into a folder beside it
// (<name>_media/), so the page and that folder are all it needs. Texts in the session's
// language (English when the resources do not have it).
platform::Problem writeReport(const Session& session, const std::filesystem::path& file);

}  // namespace journal
