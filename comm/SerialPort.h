#pragma once

#include "platform/core/String.h"
#include "platform/core/Types.h"

#include <memory>

class ISerialBackend;

// Result codes of the port's reads and writes besides 0 and ERROR_TIMEOUT (1460).
constexpr DWORD kSerialNotOpen = 1003;          // port not open, or no buffer
constexpr DWORD kSerialShortWrite = 29;         // the write ended with bytes left unsent

// The byte link to a serial logger: the port at 9600 baud, 8N1, with the logger's framing on
// top (wake-up handshake, command bytes with their echo, 0xFC packets with a 16-bit sum). Owned
// by the transport facade, or briefly by the port probe of PC Setup; used by one thread at a
// time. The device is reached through a serial backend (termios, or a simulator in tests).
class CSerialPort
{
public:
    CSerialPort(const CString& portName, int showErrors);
    virtual ~CSerialPort();
    CSerialPort(const CSerialPort&) = delete;
    CSerialPort& operator=(const CSerialPort&) = delete;

    int Open(int showErrors);
    void Close();
    BOOL IsOpen() const;
    void Drain();
    DWORD ReadWithTimeout(unsigned count, unsigned* received, void* buffer, int partialAllowed,
                          int showErrors);
    DWORD Write(int count, const void* data);
    int SendByte(BYTE value);
    // Writes one byte only if the port takes it at once, also after Abort; 1 when it did.
    // Never waits and never shows a box: for the abort byte of an owner on its way out.
    int SendByteNow(BYTE value);

    int WakeUp(int showErrors);
    int Sleep();
    int SendCommandAndCheckEcho(BYTE command, int showErrors);
    int SendPacket(short length, const BYTE* data);

    // Ends every wait of this port, now and later, at once with failure: for the owner of a
    // worker that must stop using the port. Safe from any thread.
    void Abort();

    const CString& GetPortName() const { return m_portName; }

private:
    CString m_openName;
    CString m_portName;
    std::unique_ptr<ISerialBackend> m_backend;
};
