#pragma once
#include <QIcon>
#include <array>

namespace corvane {

// The four pictures a running check cycles through: a ring of four dots,
// the dark one a quarter turn further in each.
std::array<QIcon, 4> checkAnimationFrames();

}  // namespace corvane
