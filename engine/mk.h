// The MK kit: include this to get every part of it.
#ifndef MK_H
#define MK_H

#include "mkapi.h"
#include "mklog.h"
#include "mksystem.h"
#include "mkinput.h"
#include "mkpad.h"
#include "mkmath.h"
#include "mkgraphics.h"
#include "mkmesh.h"
#include "mktexture.h"
#include "mkrecord.h"
#include "mkcollision.h"
#include "mkmath4.h"
#include "platform.h"

#endif
