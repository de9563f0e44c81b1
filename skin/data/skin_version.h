#pragma once
// The warning for skins made for a newer engine than this one.
#include <string>

namespace skin {

// The platform's warning-icon box kind.
inline constexpr unsigned kWarningMessage = 0x30;
inline constexpr double kNewestSupportedSkinVersion = 10.99;

std::string MsgSkinVersionNotSupported();

// The skinning rule that hands the engine's message dialogs to the skin; it is off while the warning shows, so
// the warning itself comes in the platform's plain look.
inline constexpr unsigned kRuleStdDialogs = 1u << 1;

// Shows the warning for a version above 10.99 and answers whether it did. `skinningRules`, when given, has the
// standard-dialog rule taken out for the time the box is up and put back afterwards if it was set.
bool CheckSkinVersion(double version, unsigned* skinningRules = nullptr);

}  // namespace skin
