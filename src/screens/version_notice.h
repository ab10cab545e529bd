// The version notice: three lines that name the product and its version.
#pragma once

#include <string_view>

namespace corvan {

inline constexpr std::string_view kVersionLine1 = "Corvane - Marrowby   Version 5.6   (Shareware)";
inline constexpr std::string_view kVersionLine2 = "Personal Investment Record Keeping & Reporting";
inline constexpr std::string_view kVersionLine3 = "Try it before you buy!";

}  // namespace corvan
