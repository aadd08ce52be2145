#pragma once

// The two tools that have nothing to do with git: a plain text scratch pad
// and a zoomable picture kept beside the repository windows. What they
// show lives in the root state's scratchpad memories, so it outlives the
// window, the workspace and the repository.

#include "ui/tiling/tool_bodies.h"

namespace corvane {

// Picture files larger than this are refused before they are decoded.
inline constexpr qint64 kMaxPhotoBytes = 0x1400000; // 20 MB

ToolBody *makeNotesWindow(const ToolBodyContext &context);
ToolBody *makePhotoWindow(const ToolBodyContext &context);

} // namespace corvane
