/* The version numbers of the two programs, shared by their resource scripts.
   taplumo carries 1.1.1.0 (its title shows "1.1.1"); taplumo-classic carries
   1.1.0.0, which its title shows in full. */
#ifndef TAPLUMO_VERSION_H
#define TAPLUMO_VERSION_H

#define TAPLUMO_VERSION         1,1,1,0
#define TAPLUMO_VERSION_TEXT    "1.1.1.0"

#define TAPLUMO_CLASSIC_VERSION      1,1,0,0
#define TAPLUMO_CLASSIC_VERSION_TEXT "1.1.0.0"

#define TAPLUMO_PRODUCT_NAME    "Taplumo"

#endif
