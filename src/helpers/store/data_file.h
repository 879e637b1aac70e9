// helpers::DataFile by the path the sticky notes' page includes it from;
// everything else includes helpers/widgets/data_file.h. The one file of
// the store that reaches above it (scripts/layers.txt names it alone).
#ifndef QV_HELPERS_STORE_DATA_FILE_H_
#define QV_HELPERS_STORE_DATA_FILE_H_

#include "helpers/widgets/data_file.h"

#endif  // QV_HELPERS_STORE_DATA_FILE_H_
