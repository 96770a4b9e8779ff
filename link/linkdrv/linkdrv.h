#pragma once
// The C interface of liblinkdrv.so, the link interface library. Client programs bind
// the first six by name; the control program calls the last two to fill the receive
// queues and to report the link state. All arguments and results are 32-bit values.

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Link service ids.
#define VEMU2_SERVICE_CTI 0x20
#define VEMU2_SERVICE_CRG 0x30
#define VEMU2_SERVICE_CFG 0x40
#define VEMU2_SERVICE_LCR 0x42
#define VEMU2_SERVICE_DBG 0x80

// lParam of the registered message "CTI_LayerII_Event" (wParam is the service id).
#define VEMU2_DATA_IND 0x100
#define VEMU2_CONNECT_IND 0xE00
#define VEMU2_DISCONNECT_IND 0xF00

// Kinds of VEMU2_LinkInfo.
#define VEMU2_LINK_RELEASED 0
#define VEMU2_LINK_UP 1
#define VEMU2_LINK_ACK 17
#define VEMU2_LINK_NACK 18

// Results of VEMU2_SendData.
#define VEMU2_ERR_NOT_OPEN (-11)
#define VEMU2_ERR_SEND (-12)

int32_t VEMU2_OpenConnection(uint32_t service);
int32_t VEMU2_CloseConnection(uint32_t service);
uint32_t VEMU2_EnableNotification(uint32_t service, uint32_t window);
int32_t VEMU2_SendData(uint32_t service, const void *bytes, int32_t length);
int32_t VEMU2_ReceiveData(uint32_t service, void *buffer, int32_t size);
void VEMU2_GetState(uint32_t service, uint16_t *words);
int32_t VEMU2_CopyRecData(uint32_t service, const void *bytes, int32_t length);
int32_t VEMU2_LinkInfo(uint32_t kind);

#ifdef __cplusplus
}
#endif
