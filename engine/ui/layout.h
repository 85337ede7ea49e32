// Layout of interface elements that size themselves from their content.
#pragma once

#include "engine/core/component.h"

namespace vorrel {

class RectBox;

/// Makes the box on the same object as tall as its text needs at the box's width.
class FitHeightToText : public Component {};

/// Lays the box out again now: boxes with FitHeightToText take their text's height, from the
/// innermost children out. Boxes without it keep their size.
void RebuildLayout(RectBox& box);

}  // namespace vorrel
