/*
 * Decides whether a skin's version is newer than this engine supports and, when it is, shows the
 * warning with the standard-dialog rule switched off while the box is up.
 */
#include "skin/data/skin_version.h"

#include "skin/data/skin_messages.h"

namespace skin {

std::string MsgSkinVersionNotSupported() {
  return "This version of the skin has not complete support by used Quorvane package release.\r\n"
         "Components must be updated to latest version for using this skin.";
}

bool CheckSkinVersion(double version, unsigned* skinningRules) {
  // The negated comparison also answers false for a NaN version.
  if (!(version > kNewestSupportedSkinVersion)) return false;
  // The rule comes back however the box ends.
  struct RuleOff {
    unsigned* rules;
    bool had;
    ~RuleOff() {
      if (had) *rules |= kRuleStdDialogs;
    }
  } off{skinningRules, skinningRules && (*skinningRules & kRuleStdDialogs)};
  if (off.had) *skinningRules &= ~kRuleStdDialogs;
  ShowSkinMessage(MsgSkinVersionNotSupported(), kWarningMessage);
  return true;
}

}  // namespace skin
