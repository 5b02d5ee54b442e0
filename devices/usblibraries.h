#pragma once
// The USB libraries of the plates' transports, loaded at the first use of a USB plate
// (platform/systemlibrary.h): libftdi for the boards behind an FTDI bridge, libusb for the
// vendor-driver plates (and under libftdi).
#include "platform/systemlibrary.h"

#include <ftdi.h>
#include <libusb.h>

#define VANTRI_LIBFTDI_FUNCTIONS(X)                                                                          \
    X(ftdi_free)                                                                                             \
    X(ftdi_list_free)                                                                                        \
    X(ftdi_new)                                                                                              \
    X(ftdi_read_data)                                                                                        \
    X(ftdi_read_data_set_chunksize)                                                                          \
    X(ftdi_set_baudrate)                                                                                     \
    X(ftdi_set_line_property)                                                                                \
    X(ftdi_setflowctrl)                                                                                      \
    X(ftdi_tcioflush)                                                                                        \
    X(ftdi_usb_close)                                                                                        \
    X(ftdi_usb_find_all)                                                                                     \
    X(ftdi_usb_get_strings2)                                                                                 \
    X(ftdi_usb_open_desc_index)                                                                              \
    X(ftdi_write_data)

struct TLibftdi {
    VANTRI_LIBFTDI_FUNCTIONS(VANTRI_SYSTEM_FUNCTION_POINTER)
};
// Throws platform::TSystemLibraryMissing when libftdi cannot be loaded.
const TLibftdi& Libftdi();

#define VANTRI_LIBUSB_FUNCTIONS(X)                                                                           \
    X(libusb_bulk_transfer)                                                                                  \
    X(libusb_claim_interface)                                                                                \
    X(libusb_close)                                                                                          \
    X(libusb_control_transfer)                                                                               \
    X(libusb_error_name)                                                                                     \
    X(libusb_exit)                                                                                           \
    X(libusb_free_config_descriptor)                                                                         \
    X(libusb_free_device_list)                                                                               \
    X(libusb_get_active_config_descriptor)                                                                   \
    X(libusb_get_device)                                                                                     \
    X(libusb_get_device_descriptor)                                                                          \
    X(libusb_get_device_list)                                                                                \
    X(libusb_init)                                                                                           \
    X(libusb_open)                                                                                           \
    X(libusb_release_interface)                                                                              \
    X(libusb_set_auto_detach_kernel_driver)

struct TLibusb {
    VANTRI_LIBUSB_FUNCTIONS(VANTRI_SYSTEM_FUNCTION_POINTER)
};
// Throws platform::TSystemLibraryMissing when libusb cannot be loaded.
const TLibusb& Libusb();
