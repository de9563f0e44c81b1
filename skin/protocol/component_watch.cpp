#include "skin/protocol/component_watch.h"

namespace skin {

ComponentWatch::~ComponentWatch() {
  // Let go of both ends here, so the followed components are not told of this watch's end: they never knew it.
  for (wg::TComponent* c : followed_) {
    c->RemoveFreeNotification(this);
    RemoveFreeNotification(c);
  }
}

void ComponentWatch::Follow(wg::TComponent* component) {
  if (!component || component == this) return;
  // A freed component's address may be taken by a new one.
  gone_.erase(component);
  if (followed_.insert(component).second) FreeNotification(component);
}

void ComponentWatch::Unfollow(wg::TComponent* component) {
  if (followed_.erase(component) == 0) return;
  component->RemoveFreeNotification(this);
  RemoveFreeNotification(component);
}

void ComponentWatch::Notification(wg::TComponent* component, wg::TOperation operation) {
  wg::TComponent::Notification(component, operation);
  if (operation != wg::TOperation::opRemove || followed_.erase(component) == 0) return;
  gone_.insert(component);
  Freed(component);
}

}  // namespace skin
