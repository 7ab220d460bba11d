; Ways for a program to go wrong, one for each letter the command tail starts with; none of
; them ever exits by itself.
cpu 386
org 0
        mov bl, [82h]          ; DS is the PSP: the tail's first character after its space
        sub bl, 'a'
        xor bh, bh
        shl bx, 1
        jmp [cs:cases + bx]

cases:  dw endless, invalid, vectors, video, nowhere, rom, rom_write, int33, exec
        dw halt, stack, zeroed, divide, drawing, protected, polling, modes, printing
        dw aam0, idiv16, idiv32

endless:                        ; a: a loop without a wait
        jmp endless
invalid:                        ; b: an instruction no processor has (UD2)
        db 0Fh, 0Bh
vectors:                        ; c: into the vector table
        jmp 0000h:0010h
video:                          ; d: into video memory
        jmp 0A000h:0000h
nowhere:                        ; e: where no memory is
        jmp 0C800h:0000h
rom:                            ; f: into the ROM where no service begins
        jmp 0F000h:1234h
rom_write:                      ; g: a write over the ROM
        mov ax, 0F000h
        mov ds, ax
        mov byte [0010h], 1
        jmp endless
int33:                          ; h: an interrupt nothing serves
        xor ax, ax
        int 33h
        jmp endless
exec:                           ; i: a DOS service we do not have (load and execute)
        mov ax, 4B00h
        int 21h
        jmp endless
halt:                           ; j: HLT with interrupts disabled
        cli
        hlt
        jmp endless
stack:                          ; k: a return address overwritten on the stack
        push word 0C000h
        push word 0
        retf
zeroed:                         ; l: the vector table wiped, then a DOS call
        xor ax, ax
        mov es, ax
        xor di, di
        mov cx, 512
        cld
        rep stosw
        mov ah, 09h
        int 21h
        jmp endless
divide:                         ; m: a division by zero
        xor dx, dx
        xor ax, ax
        xor cx, cx
        div cx
        jmp endless
drawing:                        ; n: drawing for ever without a wait
        mov ax, 0A000h
        mov es, ax
.again: xor di, di
        mov cx, 8000h
        rep stosw
        inc ax
        jmp .again
protected:                      ; o: protected mode
        mov eax, cr0
        or al, 1
        mov cr0, eax
        jmp endless
polling:                        ; p: waiting for retraces for ever
        mov dx, 3DAh
.poll:  in al, dx
        test al, 8
        jz .poll
.off:   in al, dx
        test al, 8
        jnz .off
        jmp .poll
modes:                          ; q: mode sets for ever
        mov ax, 0013h
        int 10h
        jmp modes
printing:                       ; r: text for ever
        push cs
        pop ds
        mov dx, lines
        mov ah, 09h
        int 21h
        jmp printing
lines:  db 13, 10, 13, 10, 13, 10, 13, 10, "$"
aam0:                           ; s: AAM with a base of 0
        mov ax, 1234h
        db 0D4h, 00h
        jmp endless
idiv16:                         ; t: the least dividend by -1
        mov dx, 8000h
        xor ax, ax
        mov bx, -1
        idiv bx
        jmp endless
idiv32:                         ; u: so in 32 bits
        mov edx, 80000000h
        xor eax, eax
        mov ebx, -1
        idiv ebx
        jmp endless
