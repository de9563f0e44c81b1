#include "skin/data/skin_version.h"

#include "skin/data/skin_messages.h"

namespace skin {

std::string MsgSkinVersionNotSupported() {
  return "This version of the skin has not complete support by used Quorvane package release.\r\n"
         "Components must be updated to latest version for using this skin.";
}

bool CheckSkinVersion(double version, unsigned* skinningRules) {
  if (!(version > kNewestSupportedSkinVersion)) return false;
  const bool hadRule = skinningRules && (*skinningRules & kRuleStdDialogs);
  if (hadRule) *skinningRules &= ~kRuleStdDialogs;
  ShowSkinMessage(MsgSkinVersionNotSupported(), kWarningMessage);
  if (hadRule) *skinningRules |= kRuleStdDialogs;
  return true;
}

}  // namespace skin
