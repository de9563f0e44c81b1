/*
 * Holds the program's single set of seams, made on first use.
 */
#include "skin/manage/manager_seams.h"

namespace skin {

ManagerSeams& Seams() {
  static ManagerSeams seams;
  return seams;
}

}  // namespace skin
