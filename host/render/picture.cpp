/*
 * Keeps a picture's items in the order they are added while growing one axis-aligned extent from
 * their geometry: the vertices of polygons and polylines, the full circle's box for an arc, and an
 * estimated box for a text. Non-finite points add nothing, so a stray NaN cannot spoil the extent.
 * crop only records a valid window, and addLegend keeps the first entry given for each name.
 */
#include "host/render/picture.h"

#include <algorithm>
#include <cmath>

namespace standin {

void Picture::extend(PicturePoint p) {
  // A NaN or infinite coordinate is dropped, so an item whose points are all non-finite adds no
  // extent and leaves empty() true.
  if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
  if (!bounded_) {
    // The first finite point sets both corners; comparing it with the default zeros would wrongly
    // pull the origin into the extent.
    min_ = max_ = p;
    bounded_ = true;
    return;
  }
  min_ = {std::min(min_.x, p.x), std::min(min_.y, p.y)};
  max_ = {std::max(max_.x, p.x), std::max(max_.y, p.y)};
}

void Picture::add(PictureItem item) {
  switch (item.shape) {
    case PictureItem::Shape::Polygon:
    case PictureItem::Shape::Polyline:
      for (const PicturePoint& p : item.points) extend(p);
      break;
    case PictureItem::Shape::Arc:
      // The whole circle's box is taken even for a partial arc, so the extent can be larger than
      // what is drawn.
      extend({item.centre.x - item.radius, item.centre.y - item.radius});
      extend({item.centre.x + item.radius, item.centre.y + item.radius});
      break;
    case PictureItem::Shape::Text:
      if (!item.points.empty()) {
        // About six tenths of the height a character, as wide as the longest line.
        std::size_t longest = 0, characters = 0, lines = 1;
        for (char c : item.text) {
          if (c == '\n') {
            ++lines;
            characters = 0;
          } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
            longest = std::max(longest, ++characters);
          }
        }
        const PicturePoint at = item.points.front();
        // For a height of 0.2 and two lines, the longer of 10 characters: width 0.6*0.2*10 = 1.2
        // and depth 1.2*0.2*2 = 0.48.
        const double width = 0.6 * item.textHeight * double(longest), depth = 1.2 * item.textHeight * double(lines);
        if (std::fabs(item.angle) > 1e-9) {
          // A turned text stays within its length around its point.
          const double reach = std::max(width, depth);
          extend({at.x - reach, at.y - reach});
          extend({at.x + reach, at.y + reach});
        } else {
          const double left = item.centred ? at.x - width / 2 : at.x;
          // The box runs from one text height above the base point down to depth less 0.8 height
          // below it: with the numbers above, from y+0.2 down to y-0.32.
          extend({left, at.y + item.textHeight});
          extend({left + width, at.y - depth + item.textHeight * 0.8});
        }
      }
      break;
  }
  items_.push_back(std::move(item));
}

void Picture::crop(PicturePoint low, PicturePoint high) {
  // isfinite has already removed NaN, so the negated comparisons refuse only a low corner above or
  // right of high; equal corners are taken.
  if (!std::isfinite(low.x) || !std::isfinite(low.y) || !std::isfinite(high.x) || !std::isfinite(high.y) ||
      !(low.x <= high.x) || !(low.y <= high.y))
    return;
  cropped_ = true;
  cropLow_ = low;
  cropHigh_ = high;
}

void Picture::addLegend(const std::string& name, Rgb colour, PictureRole role) {
  // The search is linear, and a repeated name keeps the colour and role first given.
  for (const LegendEntry& e : legend_)
    if (e.name == name) return;
  legend_.push_back(LegendEntry{name, colour, role});
}

}  // namespace standin
