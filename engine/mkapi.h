// Export macro shared by every kit header: the kit's free functions and
// globals keep plain C names and default visibility so the game binary
// exports them by name.
#pragma once
#define MK_API __attribute__((visibility("default")))

#ifdef __cplusplus
#define MK_EXTERN_C_BEGIN extern "C" {
#define MK_EXTERN_C_END }
#else
#define MK_EXTERN_C_BEGIN
#define MK_EXTERN_C_END
#endif

#include <stdbool.h>
#include <stdint.h>
