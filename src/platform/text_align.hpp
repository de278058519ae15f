#pragma once
// Where a line of text sits against its anchor; shared by the font and the
// interface's text labels.
namespace eng {

enum class text_align { left, center, right };

} // namespace eng
