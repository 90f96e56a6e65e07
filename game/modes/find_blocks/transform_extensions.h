#pragma once
// Removing every child of a transform, at the end of the frame or at once.

namespace engine {
class Transform;
}

namespace TransformExtensions {

/// Every child's object goes at the end of the frame.
void DestroyChildren(engine::Transform& transform);
/// Child 0 goes at once, again and again, until no child is left.
void DestroyChildrenImmediate(engine::Transform& transform);

}  // namespace TransformExtensions
