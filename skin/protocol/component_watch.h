#pragma once
// Tells whether a component was freed while messages went out. A receiver of a broadcast may free forms and
// controls (its own parent among them); the sender must then not touch them again.
#include <unordered_set>

#include "widget/classes.h"

namespace skin {

class ComponentWatch : public wg::TComponent {
 public:
  ComponentWatch() : TComponent(nullptr) {}
  ~ComponentWatch() override;
  std::string ClassName() const override { return "ComponentWatch"; }

  // From now on, Gone(component) turns true when the component is freed.
  void Follow(wg::TComponent* component);
  void Unfollow(wg::TComponent* component);
  // Freed since it was followed.
  bool Gone(const wg::TComponent* component) const { return gone_.count(component) != 0; }

  void Notification(wg::TComponent* component, wg::TOperation operation) override;

 protected:
  // Told once a followed component is freed, after Gone answers true for it.
  virtual void Freed(wg::TComponent* component) {}

 private:
  std::unordered_set<wg::TComponent*> followed_;
  std::unordered_set<const wg::TComponent*> gone_;
};

}  // namespace skin
