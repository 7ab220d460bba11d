#pragma once
// One refresh of a run as Python sees it: the frame the session took, shared, never changed.

#include <memory>

#include "platform/video/frame.hpp"

namespace python_module {

struct FrameObject {
  std::shared_ptr<const pc::Frame> frame;
};

}  // namespace python_module
