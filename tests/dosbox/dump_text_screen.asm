; DUMPTEXT.COM: writes the text screen as a program left it to SCREEN.BIN: the 4000 bytes of
; text memory from B800:0000, then the cursor's column and row from the BIOS data area.
cpu 8086
org 0x100
        mov     ah, 0x3C                ; create SCREEN.BIN
        xor     cx, cx
        mov     dx, fileName
        int     0x21
        jc      .failed
        xchg    ax, bx
        push    ds
        mov     ax, 0xB800
        mov     ds, ax
        xor     dx, dx
        mov     cx, 4000
        mov     ah, 0x40
        int     0x21
        mov     ax, 0x0040
        mov     ds, ax
        mov     dx, 0x0050              ; cursor of page 0: column, row
        mov     cx, 2
        mov     ah, 0x40
        int     0x21
        pop     ds
        mov     ah, 0x3E
        int     0x21
        mov     ax, 0x4C00
        int     0x21
.failed:
        mov     ax, 0x4C01
        int     0x21
fileName db "SCREEN.BIN", 0
