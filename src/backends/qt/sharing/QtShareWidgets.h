#pragma once

#include <QImage>
#include <QString>

namespace platform {
class Image;
}

// What the share dialogs have in common: the app's dark "detector" look and pictures.
namespace qtbackend::share_widgets {

// A style sheet for a share dialog in the app's colours.
QString styleSheet();
// A copy of a picture as Qt shows it.
QImage toQImage(const platform::Image& image);

}  // namespace qtbackend::share_widgets
