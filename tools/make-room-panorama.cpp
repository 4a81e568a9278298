// Renders the dim room the virtual camera looks into: an equirectangular panorama (a full
// sphere, 360 x 180 degrees, north at the left edge and again at the right, the zenith on top)
// of a small bedroom at night, lit by moonlight through its window. Ray-cast with 2 x 2
// samples per pixel; every texture is a fixed-seed noise, so the output never changes.
//
// Usage: make-room-panorama OUTPUT.png [WIDTH]   (height = WIDTH / 2; 2048 unless given)
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Vec {
  double x = 0, y = 0, z = 0;
};
Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec operator*(Vec a, double s) { return {a.x * s, a.y * s, a.z * s}; }
double dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec normalised(Vec a) { return a * (1.0 / std::sqrt(dot(a, a))); }

// Colours are linear RGB in 0..1.
struct Rgb {
  double r = 0, g = 0, b = 0;
};
Rgb operator*(Rgb c, double s) { return {c.r * s, c.g * s, c.b * s}; }
Rgb operator+(Rgb a, Rgb b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
Rgb mix(Rgb a, Rgb b, double t) { return a * (1 - t) + b * t; }

// Value noise on an integer lattice, smoothly interpolated, and its fractal sum.
double hash(int x, int y, int seed) {
  std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u +
                    static_cast<std::uint32_t>(y) * 668265263u +
                    static_cast<std::uint32_t>(seed) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return static_cast<double>((h ^ (h >> 16)) & 0xffffff) / 16777215.0;
}
double noise(double x, double y, int seed) {
  const int xi = static_cast<int>(std::floor(x));
  const int yi = static_cast<int>(std::floor(y));
  const double fx = x - xi, fy = y - yi;
  const double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  const double a = hash(xi, yi, seed), b = hash(xi + 1, yi, seed);
  const double c = hash(xi, yi + 1, seed), d = hash(xi + 1, yi + 1, seed);
  return (a + (b - a) * sx) * (1 - sy) + (c + (d - c) * sx) * sy;
}
double fbm(double x, double y, int seed, int octaves = 4) {
  double sum = 0, amplitude = 0.5, total = 0;
  for (int i = 0; i < octaves; ++i) {
    sum += amplitude * noise(x, y, seed + i * 17);
    total += amplitude;
    x *= 2.03;
    y *= 2.03;
    amplitude *= 0.5;
  }
  return sum / total;
}

// The room, in metres: x east, y north, z up, the eye at the origin.
constexpr double kWest = -2.2, kEast = 2.6, kSouth = -2.8, kNorth = 2.4;
constexpr double kFloor = -1.55, kCeiling = 1.0;
// The window in the north wall, and the door in the east wall.
constexpr double kWindowLeft = -0.45, kWindowRight = 0.85, kWindowBottom = -0.65, kWindowTop = 0.7;
constexpr double kDoorSouth = -1.45, kDoorNorth = -0.55, kDoorTop = 0.5;
// Towards the moon: high in the north-north-east.
const Vec kMoon = normalised({0.28, 1.0, 0.62});

enum class Material {
  Wall,
  Floor,
  Ceiling,
  Skirting,
  Sky,
  WindowFrame,
  Curtain,
  Door,
  DoorFrame,
  Handle,
  Wardrobe,
  Bed,
  Sheet,
  Pillow,
  Drawers,
  Table,
  Chair,
  PictureFrame,
  Rug,
  Lampshade
};

struct Box {
  Vec lo, hi;
  Material material;
};

// Furniture and everything that stands out of a wall.
const std::vector<Box>& furniture() {
  static const std::vector<Box> boxes = {
      // Curtains either side of the window, hanging from just under the ceiling to the floor.
      {{kWindowLeft - 0.55, kNorth - 0.12, kFloor + 0.05},
       {kWindowLeft - 0.05, kNorth, kCeiling - 0.08},
       Material::Curtain},
      {{kWindowRight + 0.05, kNorth - 0.12, kFloor + 0.05},
       {kWindowRight + 0.5, kNorth, kCeiling - 0.08},
       Material::Curtain},
      // Wardrobe against the south wall.
      {{-1.35, kSouth, kFloor}, {-0.15, kSouth + 0.6, 0.55}, Material::Wardrobe},
      // Bed with its head against the west wall: frame, mattress, pillow, headboard.
      {{kWest, 0.15, kFloor}, {kWest + 2.0, 1.55, kFloor + 0.38}, Material::Bed},
      {{kWest + 0.05, 0.2, kFloor + 0.38}, {kWest + 1.95, 1.5, kFloor + 0.55}, Material::Sheet},
      {{kWest + 0.1, 0.35, kFloor + 0.55}, {kWest + 0.5, 1.35, kFloor + 0.68}, Material::Pillow},
      {{kWest, 0.1, kFloor}, {kWest + 0.08, 1.6, kFloor + 1.05}, Material::Bed},
      // Chest of drawers and its lamp.
      {{kWest, -2.0, kFloor}, {kWest + 0.45, -1.05, kFloor + 0.85}, Material::Drawers},
      {{kWest + 0.13, -1.65, kFloor + 0.85}, {kWest + 0.17, -1.61, kFloor + 1.15}, Material::Table},
      {{kWest + 0.03, -1.78, kFloor + 1.15},
       {kWest + 0.3, -1.48, kFloor + 1.38},
       Material::Lampshade},
      // Table by the window, four legs, and a chair.
      {{1.35, 1.45, kFloor + 0.72}, {2.4, 2.3, kFloor + 0.77}, Material::Table},
      {{1.4, 1.5, kFloor}, {1.46, 1.56, kFloor + 0.72}, Material::Table},
      {{2.29, 1.5, kFloor}, {2.35, 1.56, kFloor + 0.72}, Material::Table},
      {{1.4, 2.19, kFloor}, {1.46, 2.25, kFloor + 0.72}, Material::Table},
      {{2.29, 2.19, kFloor}, {2.35, 2.25, kFloor + 0.72}, Material::Table},
      {{1.6, 0.85, kFloor + 0.43}, {2.05, 1.3, kFloor + 0.48}, Material::Chair},
      {{1.6, 0.8, kFloor + 0.43}, {2.05, 0.86, kFloor + 1.0}, Material::Chair},
      {{1.6, 0.8, kFloor}, {1.65, 0.85, kFloor + 0.43}, Material::Chair},
      {{2.0, 0.8, kFloor}, {2.05, 0.85, kFloor + 0.43}, Material::Chair},
      {{1.6, 1.25, kFloor}, {1.65, 1.3, kFloor + 0.43}, Material::Chair},
      {{2.0, 1.25, kFloor}, {2.05, 1.3, kFloor + 0.43}, Material::Chair},
      // A framed painting on the south wall, the door's frame, the skirting boards.
      {{0.55, kSouth, -0.35}, {1.55, kSouth + 0.04, 0.45}, Material::PictureFrame},
      {{kEast - 0.03, kDoorSouth - 0.09, kFloor},
       {kEast, kDoorNorth + 0.09, kDoorTop + 0.09},
       Material::DoorFrame},
      {{kEast - 0.06, kDoorNorth - 0.17, -0.55},
       {kEast - 0.03, kDoorNorth - 0.1, -0.48},
       Material::Handle},
      // A rug on the floor.
      {{-0.6, -1.2, kFloor}, {0.9, -0.1, kFloor + 0.01}, Material::Rug},
  };
  return boxes;
}

struct Hit {
  double t = std::numeric_limits<double>::infinity();
  Vec point;
  Vec normal;
  Material material = Material::Wall;
};

// The nearest entry into a box along the ray, if any.
std::optional<Hit> hitBox(Vec origin, Vec d, const Box& box) {
  double tNear = 0, tFar = std::numeric_limits<double>::infinity();
  int axis = -1;
  double sign = 0;
  const double o[3] = {origin.x, origin.y, origin.z};
  const double dir[3] = {d.x, d.y, d.z};
  const double lo[3] = {box.lo.x, box.lo.y, box.lo.z};
  const double hi[3] = {box.hi.x, box.hi.y, box.hi.z};
  for (int i = 0; i < 3; ++i) {
    if (std::abs(dir[i]) < 1e-12) {
      if (o[i] < lo[i] || o[i] > hi[i]) return std::nullopt;
      continue;
    }
    double t1 = (lo[i] - o[i]) / dir[i], t2 = (hi[i] - o[i]) / dir[i];
    double entrySign = -1;
    if (t1 > t2) {
      std::swap(t1, t2);
      entrySign = 1;
    }
    if (t1 > tNear) {
      tNear = t1;
      axis = i;
      sign = entrySign;
    }
    tFar = std::min(tFar, t2);
    if (tNear > tFar) return std::nullopt;
  }
  if (axis < 0) return std::nullopt;  // the origin is inside
  Hit hit;
  hit.t = tNear;
  hit.point = origin + d * tNear;
  hit.normal = {axis == 0 ? sign : 0, axis == 1 ? sign : 0, axis == 2 ? sign : 0};
  hit.material = box.material;
  return hit;
}

// Where the ray leaves the room through a wall, the floor or the ceiling (or the window).
Hit hitRoom(Vec origin, Vec d) {
  Hit hit;
  auto consider = [&](double t, Vec normal) {
    if (t > 1e-9 && t < hit.t) {
      hit.t = t;
      hit.normal = normal;
    }
  };
  if (d.x > 0) consider((kEast - origin.x) / d.x, {-1, 0, 0});
  if (d.x < 0) consider((kWest - origin.x) / d.x, {1, 0, 0});
  if (d.y > 0) consider((kNorth - origin.y) / d.y, {0, -1, 0});
  if (d.y < 0) consider((kSouth - origin.y) / d.y, {0, 1, 0});
  if (d.z > 0) consider((kCeiling - origin.z) / d.z, {0, 0, -1});
  if (d.z < 0) consider((kFloor - origin.z) / d.z, {0, 0, 1});
  hit.point = origin + d * hit.t;
  const Vec p = hit.point;
  if (hit.normal.z > 0) {
    hit.material = Material::Floor;
  } else if (hit.normal.z < 0) {
    hit.material = Material::Ceiling;
  } else if (p.z < kFloor + 0.12) {
    hit.material = Material::Skirting;
  } else if (hit.normal.y < 0 && p.x > kWindowLeft && p.x < kWindowRight && p.z > kWindowBottom &&
             p.z < kWindowTop) {
    const bool mullion = std::abs(p.x - (kWindowLeft + kWindowRight) / 2) < 0.03 ||
                         std::abs(p.z - 0.15) < 0.03 || p.x < kWindowLeft + 0.05 ||
                         p.x > kWindowRight - 0.05 || p.z < kWindowBottom + 0.05 ||
                         p.z > kWindowTop - 0.05;
    hit.material = mullion ? Material::WindowFrame : Material::Sky;
  } else if (hit.normal.x < 0 && p.y > kDoorSouth && p.y < kDoorNorth && p.z < kDoorTop) {
    hit.material = Material::Door;
  } else {
    hit.material = Material::Wall;
  }
  return hit;
}

Hit trace(Vec origin, Vec d) {
  Hit nearest = hitRoom(origin, d);
  for (const Box& box : furniture()) {
    if (auto hit = hitBox(origin, d, box); hit && hit->t < nearest.t) nearest = *hit;
  }
  return nearest;
}

// Moonlight reaches a point when the way towards the moon leaves through the window's glass.
double moonlight(Vec p, Vec normal) {
  const double facing = dot(normal, kMoon);
  if (facing <= 0) return 0;
  const Hit hit = trace(p + normal * 1e-4, kMoon);
  return hit.material == Material::Sky ? facing : 0;
}

// The night outside: a deep blue sky brighter towards the moon, over a line of trees.
Rgb sky(Vec d) {
  const double azimuth = std::atan2(d.x, d.y);
  const double elevation = std::asin(std::clamp(d.z, -1.0, 1.0));
  const double treeLine =
      0.02 + 0.07 * fbm(azimuth * 14 + 3, 0.5, 91, 2) + 0.05 * fbm(azimuth * 90, 1.5, 93, 3);
  if (elevation < treeLine)
    return Rgb{0.02, 0.025, 0.035} * (0.7 + 0.6 * fbm(azimuth * 60, elevation * 60, 92));
  const double glow = std::pow(std::max(0.0, dot(d, kMoon)), 24);
  return mix(Rgb{0.10, 0.14, 0.24}, Rgb{0.05, 0.07, 0.14}, std::clamp(elevation * 2.5, 0.0, 1.0)) +
         Rgb{0.55, 0.6, 0.65} * glow;
}

// The surface colour of a hit, before lighting.
Rgb albedo(const Hit& hit) {
  const Vec p = hit.point;
  // Texture coordinates along the surface, whichever way it faces.
  const double u = std::abs(hit.normal.x) > 0.5 ? p.y : p.x;
  const double v = std::abs(hit.normal.z) > 0.5 ? p.y : p.z;
  const double grain = fbm(u * 3, v * 3, 7);
  switch (hit.material) {
    case Material::Wall: {
      // Old striped wallpaper with damp stains.
      const double stripe = 0.5 + 0.5 * std::sin(u * 2 * kPi / 0.18);
      const double stain = std::pow(fbm(u * 0.9, v * 0.9, 11, 5), 3) * 0.9;
      return mix(Rgb{0.42, 0.40, 0.33}, Rgb{0.36, 0.37, 0.31}, stripe * 0.6) * (1.05 - stain) *
             (0.92 + 0.16 * fbm(u * 25, v * 25, 12));
    }
    case Material::Skirting:
      return Rgb{0.22, 0.17, 0.12} * (0.85 + 0.3 * grain);
    case Material::Floor: {
      // Planks running east-west, each its own tone, with grain along them.
      const double plank = std::floor(p.y / 0.14);
      const double offset = hash(static_cast<int>(plank), 0, 21) * 3.0;
      const double joint = std::floor((p.x + offset) / 1.2);
      const double tone = 0.75 + 0.5 * hash(static_cast<int>(plank), static_cast<int>(joint), 22);
      const double fibres = fbm(p.x * 4, p.y * 60, 23);
      const bool gap =
          std::fmod(p.y + 100, 0.14) < 0.006 || std::fmod(p.x + offset + 100, 1.2) < 0.006;
      return gap ? Rgb{0.05, 0.035, 0.02} : Rgb{0.30, 0.20, 0.12} * tone * (0.75 + 0.5 * fibres);
    }
    case Material::Ceiling: {
      const double r = std::hypot(p.x - 0.2, p.y + 0.2);
      if (r < 0.12) return Rgb{0.5, 0.48, 0.42};  // the lamp's bowl
      return Rgb{0.46, 0.45, 0.42} * (0.9 + 0.2 * fbm(p.x * 2, p.y * 2, 31));
    }
    case Material::WindowFrame:
      return Rgb{0.45, 0.44, 0.40};
    case Material::Curtain: {
      const double fold = 0.5 + 0.5 * std::sin(u * 2 * kPi / 0.11 + 1.5 * fbm(u, v * 0.5, 41));
      return Rgb{0.26, 0.08, 0.09} * (0.45 + 0.55 * fold);
    }
    case Material::Door: {
      // Four sunken panels.
      const double across = (p.y - kDoorSouth) / (kDoorNorth - kDoorSouth);
      const double up = (p.z - kFloor) / (kDoorTop - kFloor);
      const bool panel = std::abs(across - 0.5) > 0.06 && across > 0.14 && across < 0.86 &&
                         ((up > 0.1 && up < 0.45) || (up > 0.53 && up < 0.9));
      return Rgb{0.33, 0.22, 0.14} * (panel ? 0.8 : 1.0) *
             (0.8 + 0.35 * fbm(p.y * 2, p.z * 30, 51));
    }
    case Material::DoorFrame:
      return Rgb{0.40, 0.30, 0.20} * (0.85 + 0.3 * grain);
    case Material::Handle:
      return Rgb{0.55, 0.45, 0.25};
    case Material::Wardrobe: {
      const bool seam = std::abs(p.x + 0.75) < 0.008 || std::abs(p.z + 1.3) < 0.008;
      return seam ? Rgb{0.05, 0.03, 0.02}
                  : Rgb{0.20, 0.12, 0.07} * (0.75 + 0.5 * fbm(u * 2, v * 25, 61));
    }
    case Material::Bed:
      return Rgb{0.22, 0.14, 0.08} * (0.8 + 0.4 * grain);
    case Material::Sheet:
      return Rgb{0.50, 0.50, 0.52} * (0.85 + 0.3 * fbm(u * 6, v * 6, 71));
    case Material::Pillow:
      return Rgb{0.58, 0.57, 0.56};
    case Material::Drawers: {
      const bool seam = hit.normal.x > 0.5 && std::fmod(p.z - kFloor + 10, 0.27) < 0.01;
      return seam ? Rgb{0.04, 0.03, 0.02} : Rgb{0.24, 0.15, 0.09} * (0.8 + 0.4 * grain);
    }
    case Material::Table:
      return Rgb{0.26, 0.17, 0.10} * (0.8 + 0.4 * fbm(u * 2, v * 20, 81));
    case Material::Chair:
      return Rgb{0.18, 0.11, 0.06} * (0.8 + 0.4 * grain);
    case Material::PictureFrame: {
      const bool canvas =
          hit.normal.y > 0.5 && p.x > 0.63 && p.x < 1.47 && p.z > -0.27 && p.z < 0.37;
      if (!canvas) return Rgb{0.35, 0.27, 0.12};
      // A dark portrait: a pale oval face in a brown murk.
      const double face = std::hypot((p.x - 1.05) / 0.14, (p.z - 0.1) / 0.19);
      return face < 1 ? Rgb{0.45, 0.38, 0.30}
                      : Rgb{0.12, 0.09, 0.06} * (0.7 + 0.6 * fbm(p.x * 8, p.z * 8, 85));
    }
    case Material::Rug: {
      const double border = std::min({p.x + 0.6, 0.9 - p.x, p.y + 1.2, -0.1 - p.y});
      const double pattern = 0.5 + 0.5 * std::sin(p.x * 25) * std::sin(p.y * 25);
      return (border < 0.12 ? Rgb{0.18, 0.12, 0.06}
                            : Rgb{0.22, 0.06, 0.05} * (0.7 + 0.4 * pattern)) *
             (0.85 + 0.3 * fbm(p.x * 30, p.y * 30, 87));
    }
    case Material::Lampshade:
      return Rgb{0.55, 0.50, 0.38};
    case Material::Sky:
      return {};
  }
  return {};
}

// One view ray's colour.
Rgb shade(Vec d) {
  const Hit hit = trace({0, 0, 0}, d);
  if (hit.material == Material::Sky) return sky(d);
  const Rgb base = albedo(hit);
  // What the room gives back: light spilling from the window, weaker with distance, and a
  // floor of ambient light so that nothing is quite black.
  const Vec window{(kWindowLeft + kWindowRight) / 2, kNorth, (kWindowBottom + kWindowTop) / 2};
  const Vec toWindow = window - hit.point;
  const double distance2 = dot(toWindow, toWindow);
  const double spill = 0.30 / (1 + distance2 / 2) *
                       (0.6 + 0.4 * std::max(0.0, dot(hit.normal, normalised(toWindow))));
  const double ambient = 0.05;
  const double moon = 0.9 * moonlight(hit.point, hit.normal);
  const Rgb moonColour{0.75, 0.85, 1.0};
  return base * (ambient + spill) +
         Rgb{base.r * moonColour.r, base.g * moonColour.g, base.b * moonColour.b} * moon;
}

std::uint8_t toByte(double linear) {
  // A gentle gamma for a dark scene.
  return static_cast<std::uint8_t>(
      std::clamp(std::pow(std::max(linear, 0.0), 1 / 2.2) * 255.0 + 0.5, 0.0, 255.0));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s OUTPUT.png [WIDTH]\n", argv[0]);
    return 2;
  }
  const int width = argc > 2 ? std::max(64, std::atoi(argv[2])) : 2048;
  const int height = width / 2;
  cv::Mat panorama(height, width, CV_8UC3);
  constexpr int kSamples = 2;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      Rgb sum;
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          const double azimuth = (x + (sx + 0.5) / kSamples) / width * 2 * kPi;
          const double elevation = kPi / 2 - (y + (sy + 0.5) / kSamples) / height * kPi;
          const Vec d{std::sin(azimuth) * std::cos(elevation),
                      std::cos(azimuth) * std::cos(elevation), std::sin(elevation)};
          sum = sum + shade(d);
        }
      }
      sum = sum * (1.0 / (kSamples * kSamples));
      panorama.at<cv::Vec3b>(y, x) = cv::Vec3b(toByte(sum.b), toByte(sum.g), toByte(sum.r));
    }
  }
  if (!cv::imwrite(argv[1], panorama, {cv::IMWRITE_PNG_COMPRESSION, 9})) {
    std::fprintf(stderr, "cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
