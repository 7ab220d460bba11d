; A key that arrives while interrupts are disabled waits for STI: the program installs a
; counting filter on INT 9, disables interrupts, polls port 3DAh through three retrace
; starts (a key comes meanwhile), notes the count, enables interrupts and halts (the key
; wakes it), notes the count again and prints both counts ("01"), the vector put back.
; Exits 0.
cpu 8086
org 0
        push cs
        pop ds
        xor ax, ax
        mov es, ax
        cli
        mov ax, [es:9*4]
        mov [old9], ax
        mov ax, [es:9*4+2]
        mov [old9+2], ax
        mov word [es:9*4], filter
        mov [es:9*4+2], cs
        mov cx, 3
        mov dx, 3DAh
.frame: in al, dx
        test al, 8
        jnz .frame
.wait:  in al, dx
        test al, 8
        jz .wait
        loop .frame
        mov al, [count]
        add al, '0'
        mov [counts], al
        sti                     ; the key's interrupt comes after HLT has begun to wait
        hlt
        mov al, [count]
        add al, '0'
        mov [counts+1], al
        cli
        mov ax, [old9]
        mov [es:9*4], ax
        mov ax, [old9+2]
        mov [es:9*4+2], ax
        sti
        mov dx, counts
        mov ah, 09h
        int 21h
        mov ax, 4C00h
        int 21h

filter:
        inc byte [cs:count]
        jmp far [cs:old9]

old9:   dd 0
count:  db 0
counts: db "??$"
